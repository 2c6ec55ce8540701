#pragma once
// The program: prepares the data and screenshot folders, starts SDL (with a
// window, or headless with the offscreen back end), attaches the settings
// store, registers the screens and runs the frame loop until the window is
// closed, a frame or time limit or the end of a headless script is reached,
// or a termination signal arrives. Quitting always delivers the quit hooks
// and saves the store.

#include <string>

#include "app/CommandLine.h"

namespace app {

class App {
public:
    explicit App(Options options) : options_(std::move(options)) {}
    // Returns the process exit code.
    int Run();

private:
    Options options_;
};

}  // namespace app
