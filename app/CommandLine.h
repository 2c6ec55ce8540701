#pragma once
// The program's command line: parsed into Options, or into a usage error
// (exit code 2) that names the offending argument.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;            // empty: the platform's data folder (SDL)
    std::string assetsDir;          // a folder or a zip archive; empty: the build's
    std::string caBundle;           // PEM file for TLS peers; empty: the assets' or the system's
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
    // Window frames: presented at most this often (vsync or a sleep to the
    // frame's deadline).
    int fps = 60;
    // How the window draws: on the GPU through SDL_Renderer, or in software
    // and uploaded. Headless runs and screenshots always draw in software.
    enum class RendererKind { Gpu, Software };
    RendererKind renderer = RendererKind::Gpu;
    // Paint every frame whole, changed or not (the reference for
    // --verify-frames and the benchmarks).
    bool redrawAll = false;
    // Paint every frame whole a second time and compare it with what the
    // frame painter left; differences are logged and fail the run.
    bool verifyFrames = false;
    // Set: the calendar day of the game's clock ("YYYY-MM-DD", the day the
    // daily puzzle uses); the time of day starts at noon and runs with the
    // game clock.
    std::optional<int> today;
    // Set: the seed of the run's chance (engine::TimeAndChance); empty: a
    // fresh seed from the device.
    std::optional<uint64_t> seed;
    // The TV build (TVMode): pages as QR codes, the focus mark shown from
    // the start, a landscape screen unless --screen / --window say otherwise.
    bool tv = false;
    // Set: the language of the texts ("en", "zh") for this run, over the
    // player's stored choice and the device's languages; never stored.
    std::string lang;
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // non-empty: a usage error
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage(const std::string& program);
// Where earlier versions kept the player's data: $XDG_DATA_HOME/wordconnect,
// else $HOME/.local/share/wordconnect (moved to the platform's data folder
// once, see DataDirMove).
std::string LegacyDataDir();
// SDL_GetPrefPath's names for the platform's data folder.
constexpr const char* DATA_ORG = "lumora";
constexpr const char* DATA_APP = "wordconnect";

}  // namespace app
