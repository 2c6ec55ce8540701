#pragma once
// AES (128-bit block) in CBC mode with zero padding: the plain bytes are
// filled with zero bytes up to the next 16-byte boundary (none when already
// on one, so empty input gives empty ciphertext). The key is the UTF-8 bytes
// of a 16-, 24- or 32-byte text (AES-128/192/256), the IV those of a 16-byte
// text. Ciphertext travels as standard Base64; the byte forms carry the
// UTF-8 bytes of that Base64 text. Default forms take the "AESKey" record.
//
// Decryption removes trailing zero bytes, so plain bytes that end in zeros
// come back without them (text never does). A wrong key is not detected:
// it gives garbage. Errors throw CryptoException: a key or IV of a wrong
// length, text that is not Base64, ciphertext that is not whole blocks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "online/crypto/Bytes.h"

namespace VelaPlugin::Security {

class AESUtil {
public:
    AESUtil() = delete;

    // The UTF-8 bytes of the Base64 text of the ciphertext.
    static Bytes Encrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                         std::string_view iv);
    // The Base64 text of the ciphertext of the text's UTF-8 bytes.
    static std::string Encrypt(std::string_view text, std::string_view key, std::string_view iv);
    static std::string Decrypt(std::string_view text, std::string_view key, std::string_view iv);
    // `bytes` is read as Base64 text.
    static Bytes Decrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                         std::string_view iv);

    static std::string DefaultEncrypt(std::string_view text);
    static std::string DefaultDecrypt(std::string_view text);
};

}  // namespace VelaPlugin::Security
