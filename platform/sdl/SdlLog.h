#pragma once
// The engine's log through SDL_LogMessage (the application category): on
// Android SDL writes it to the system log (logcat), where stderr goes
// nowhere. Info, warning and error lines keep their priorities.

namespace platform {

class SdlLog {
public:
    SdlLog() = delete;
    // Makes SDL_Log the engine log's platform output.
    static void Install();
    // Back to stderr.
    static void Uninstall();
};

}  // namespace platform
