#pragma once
// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits, two per byte
// in byte order, and the case-insensitive comparison used to check a
// computed digest against one received from a server. Safe to use from any
// thread.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace VelaPlugin::Security {

class MD5Util {
public:
    MD5Util() = delete;

    // Digest of the text's UTF-8 bytes.
    static std::string GetMD5(std::string_view text);
    static std::string GetMD5(std::span<const std::uint8_t> bytes);
    // Digest of an existing file, read as a stream and closed afterwards;
    // a missing or unreadable file throws std::filesystem::filesystem_error.
    static std::string GetMD5ForFile(const std::filesystem::path& filePath);
    // Ordinal comparison ignoring the case of ASCII letters.
    static bool EqualIgnoreCase(std::string_view thiz, std::string_view other);
};

}  // namespace VelaPlugin::Security
