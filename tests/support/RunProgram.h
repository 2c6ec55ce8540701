#pragma once
// Runs a program (the game, a tool) as a child process and waits for it.

#include <string>
#include <vector>

namespace testing_support {

// Runs args[0] (looked up on PATH when it names no folder) with args (no shell), its standard output to /dev/null and
// its standard error into `errFile` (truncated; "" for /dev/null). Returns
// the exit code, 128 + the signal for a program killed by one, or -1 when
// it could not be started.
int RunProgram(const std::vector<std::string>& args, const std::string& errFile = "");

// The null-terminated array of C strings that posix_spawn takes for argv
// or envp, pointing into `strings` (which must outlive it).
std::vector<char*> CStringArray(std::vector<std::string>& strings);

}  // namespace testing_support
