/*
 * Starts a child with posix_spawnp, its output redirected by file actions, then blocks until
 * waitpid has collected it, and folds a normal exit or a fatal signal into one int.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testing_support {

std::vector<char*> CStringArray(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int RunProgram(const std::vector<std::string>& args, const std::string& errFile) {
    if (args.empty()) return -1;
    // argv needs writable char pointers, so they point into this copy, which has to live until the
    // spawn.
    std::vector<std::string> copy = args;
    std::vector<char*> argv = CStringArray(copy);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int code = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
        }
        // An exit code passes through unchanged; a child killed by signal 9 gives 137.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    return code;
}

}  // namespace testing_support
