#pragma once
// Small helpers shared by the fuzz targets: the input as text, a broken
// invariant as an abort that names it, and a quiet log (parsers log what
// they refuse; thousands of inputs a second would drown the fuzzer's own
// output).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"

namespace fuzz_support {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s invariant broken: %s\n", target, what);
    std::abort();
}

// Turns the log's stderr echo off once per process.
inline void QuietLog() {
    static const bool quiet = [] {
        engine::Log::SetStderr(false);
        return true;
    }();
    static_cast<void>(quiet);
}

}  // namespace fuzz_support
