/*
 * Sends each log line to one replaceable output and then to the added sinks. The settings live in
 * one shared state guarded by a mutex, so lines written from several threads reach a sink one at a
 * time.
 */
#include "engine/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct Sinks {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    Log::Sink output;  // empty: stderr
    int next = 1;
    bool toStderr = true;
};

Sinks& State() {
    // Built on first use, so code that logs during static initialization finds it ready.
    static Sinks s;
    return s;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    auto& s = State();
    // Stays locked while the sinks run, so a sink must not call Log itself: the mutex is not
    // recursive.
    std::lock_guard lock(s.mutex);
    std::string text(line);
    if (s.toStderr) {
        if (s.output)
            s.output(level, text);
        else
            std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    }
    for (auto& [id, sink] : s.sinks)
        sink(level, text);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.next++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetOutput(Sink output) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.output = std::move(output);
}

void Log::SetStderr(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

// The sink holds `this`, so the object must stay at one address, and copying is deleted.
LogCapture::LogCapture()
    : id_(Log::AddSink([this](LogLevel, const std::string& line) { text_ += line + "\n"; })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

}  // namespace engine
