#pragma once
// The program's command line: parsed into Options, or into a usage error
// (exit code 2) that names the offending argument.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;            // empty: the user's XDG data directory
    std::string assetsDir;          // empty: the built-in default
    std::optional<long> frames;     // run this many frames, then quit
    std::optional<double> seconds;  // run this long (game clock), then quit
    std::string scriptFile;
    std::string screenshotDir;  // empty: the current directory
    int windowWidth = 540, windowHeight = 960;
    // Headless runs: the screen in pixels (the window's size otherwise).
    int screenWidth = 1080, screenHeight = 1920;
    // Screenshots keep the screen's shape; 0: as wide as the screen.
    int screenshotWidth = 0;
    // Set: the online services' address to store (empty = offline).
    std::optional<std::string> serviceUrl;
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: a usage error
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage(const std::string& program);
// $XDG_DATA_HOME/wordconnect, else $HOME/.local/share/wordconnect.
std::string DefaultDataDir();

}  // namespace app
