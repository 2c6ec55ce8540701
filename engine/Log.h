#pragma once
// The engine's log. Lines go to every registered sink (stderr by default);
// tests add a capturing sink to assert on what was logged.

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

    // Returns a handle for RemoveSink. The stderr sink is id 0.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Stops or restarts echoing to stderr (quiet tests, --quiet).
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
