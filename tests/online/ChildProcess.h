#pragma once
// ChildProcess: runs a program with arguments, reads lines from its
// standard output, and kills it (SIGKILL) or waits for it.

#include <string>
#include <vector>

namespace online_test {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its standard output without the newline; "" at the end.
    std::string ReadLine();
    // SIGKILL, then reaps it.
    void Kill();
    // Waits for it to end; its exit status (-1 when killed by a signal).
    int Wait();

private:
    int pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace online_test
