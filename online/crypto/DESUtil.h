#pragma once
// Single DES in CBC mode with PKCS#7 padding; key and IV are the bytes of
// 8-character texts. Text forms go through standard Base64: Encrypt gives
// the Base64 of the ciphertext of the text's UTF-8 bytes, Decrypt reverses
// it. Byte forms work on raw bytes. Default forms take the "DESKey" record.
//
// Errors throw CryptoException: a key or IV that is not 8 bytes, text that
// is not Base64, and (usually) a wrong key or corrupted data, which fails
// the padding check. Nothing is kept between calls.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "online/crypto/Bytes.h"

namespace VelaPlugin::Security {

class DESUtil {
public:
    DESUtil() = delete;

    static std::string Encrypt(std::string_view text, std::string_view key, std::string_view iv);
    static std::string Decrypt(std::string_view text, std::string_view key, std::string_view iv);
    static Bytes Encrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                         std::string_view iv);
    static Bytes Decrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                         std::string_view iv);

    static std::string DefaultEncrypt(std::string_view text);
    static std::string DefaultDecrypt(std::string_view text);
    static Bytes DefaultEncrypt(std::span<const std::uint8_t> bytes);
    static Bytes DefaultDecrypt(std::span<const std::uint8_t> bytes);
};

}  // namespace VelaPlugin::Security
