#pragma once
// Whole files through DESUtil: the text forms hold the Base64 ciphertext
// as the file's text, the byte forms the DESUtil byte forms of the file's
// bytes. Text is read with byte-order-mark detection (UTF-8 by default) and
// written as UTF-8 without a mark; writes replace the file atomically. File
// errors throw std::filesystem::filesystem_error, cipher errors
// CryptoException.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "online/crypto/Bytes.h"

namespace VelaPlugin::Security {

class DESFileUtil {
public:
    DESFileUtil() = delete;

    static std::string ReadAllText(const std::filesystem::path& path, std::string_view key,
                                   std::string_view iv);
    static void WriteAllText(const std::filesystem::path& path, std::string_view text,
                             std::string_view key, std::string_view iv);
    static Bytes ReadAllBytes(const std::filesystem::path& path, std::string_view key,
                              std::string_view iv);
    static void WriteAllBytes(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes, std::string_view key,
                              std::string_view iv);

    // The text forms with the default "DESKey" record.
    static std::string DefaultRead(const std::filesystem::path& path);
    static void DefaultWrite(const std::filesystem::path& path, std::string_view text);
    // Writes the encryption of the plain text file `path` to `target`.
    static void DefaultEncrypt(const std::filesystem::path& path,
                               const std::filesystem::path& target);
    // Writes the decryption of the encrypted text file `path` to `target`.
    static void DefaultDecrypt(const std::filesystem::path& path,
                               const std::filesystem::path& target);
};

}  // namespace VelaPlugin::Security
