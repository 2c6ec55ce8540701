#pragma once
// A virtual X display of our own for window tests and benchmarks: starts
// Xvfb on a display number it finds free, waits until it accepts
// connections and stops it (by its process id) when destroyed. Header
// only. Ok() is false when Xvfb is not installed or did not come up.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunProgram.h"

extern char** environ;

namespace testing_support {

class XvfbDisplay {
public:
    explicit XvfbDisplay(const std::string& screen = "1280x2048x24") {
        // Xvfb picks a free display number itself and writes it to the pipe
        // once it accepts connections, so two tests starting displays at the
        // same moment never end up on one server.
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        std::vector<std::string> args = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                         screen, "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv = testing_support::CStringArray(args);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, ready[1], 3);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(ready[1]);
        if (rc != 0) {  // not installed
            close(ready[0]);
            return;
        }
        // Up when the number arrives; failed when the pipe closes first.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{ready[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (read(ready[0], &c, 1) != 1) break;
            if (c == '\n') {
                if (!number.empty()) {
                    pid_ = pid;
                    display_ = ":" + number;
                }
                break;
            }
            number += c;
        }
        close(ready[0]);
        if (pid_ != pid) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Ok() const { return pid_ > 0; }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace testing_support
