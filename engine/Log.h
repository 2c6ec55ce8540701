#pragma once
// The engine's log: every line of the game goes through it. Lines go to the
// one platform output (stderr unless the platform installs another: the
// system log through SDL_Log on Android) and to every added sink; tests add
// a capturing sink to assert on what was logged.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // Returns a handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Replaces the platform output (null: stderr again).
    static void SetOutput(Sink output);
    // Stops or restarts the platform output (quiet tests).
    static void SetStderr(bool on);
};

// Collects lines while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    void Clear() { text_.clear(); }

private:
    int id_;
    std::string text_;
};

}  // namespace engine
