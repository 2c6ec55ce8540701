#pragma once
// Opening web pages in the desktop's browser: "xdg-open URL" started with
// posix_spawnp (no shell, the URL is one argument), reaped in the
// background. Only http:// and https:// URLs with a host and without
// spaces or control characters are accepted.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VelaPlugin::Desktop {

class DesktopBrowser {
public:
    DesktopBrowser() = delete;

    // Starts a program: argv[0] looked up on PATH. True when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    static bool IsWebUrl(std::string_view url);
    // The argument vector that opens `url`: {"xdg-open", url}.
    static std::vector<std::string> OpenCommand(const std::string& url);
    // posix_spawnp of argv without a shell; the child is reaped by a
    // detached thread. False when it could not be started.
    static bool Spawn(const std::vector<std::string>& argv);
};

}  // namespace VelaPlugin::Desktop
