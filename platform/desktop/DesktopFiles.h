#pragma once
// Small file helpers of the desktop plug-in: whole-file reads, atomic
// replacement (a temporary file in the same folder, flushed to disk, then
// renamed over the old one, so a reader sees the old or the new text and
// never a part), and the wall clock in Unix epoch milliseconds.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace VelaPlugin::Desktop {

// The file's bytes, or nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces `file` with `text` atomically, creating its folder when needed.
// On failure the old file is left as it was, the temporary file is removed
// and `error` (if given) says what failed.
bool WriteFileAtomic(const std::filesystem::path& file, const std::string& text,
                     std::string* error = nullptr);

// Appends one line (a newline is added) to `file`, creating it when needed.
bool AppendLine(const std::filesystem::path& file, const std::string& line,
                std::string* error = nullptr);

// Milliseconds since 1970-01-01 00:00 UTC.
int64_t NowEpochMillis();

}  // namespace VelaPlugin::Desktop
