#pragma once
// Whole-file reads and writes for the crypto file wrappers.
//
// Text is read with byte-order-mark detection: a UTF-8 mark is dropped, a
// UTF-16 (little- or big-endian) mark converts the rest to UTF-8, anything
// else is taken as UTF-8. Text is written as UTF-8 without a mark. Writes
// replace the file atomically (temporary file, flush to disk, rename), so a
// crash leaves the old or the new file. Failures throw
// std::filesystem::filesystem_error naming the file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "online/crypto/Bytes.h"

namespace VelaPlugin::Security {

class TextFile {
public:
    TextFile() = delete;

    static std::string ReadAllText(const std::filesystem::path& path);
    static Bytes ReadAllBytes(const std::filesystem::path& path);
    static void WriteAllText(const std::filesystem::path& path, std::string_view text);
    static void WriteAllBytes(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes);
};

}  // namespace VelaPlugin::Security
