/*
 * Runs each call through a Cipher built for that call alone. The text forms add Base64 around the
 * byte-level cipher, while the default forms load the key record and pass its key and IV to the
 * explicit forms, so a broken record throws before any data is processed.
 */
#include "online/crypto/DESUtil.h"

#include "online/crypto/Base64.h"
#include "online/crypto/Cipher.h"
#include "online/crypto/DESKey.h"

namespace VelaPlugin::Security {
namespace {

Cipher Des(std::string_view key, std::string_view iv) {
    return Cipher(Cipher::Algorithm::Des, key, iv, Cipher::Padding::Pkcs7);
}

// The span borrows the text's memory and must not outlive it.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string DESUtil::Encrypt(std::string_view text, std::string_view key, std::string_view iv) {
    return Base64::Encode(Des(key, iv).Encrypt(AsBytes(text)));
}

std::string DESUtil::Decrypt(std::string_view text, std::string_view key, std::string_view iv) {
    Cipher cipher = Des(key, iv);
    Bytes plain = cipher.Decrypt(Base64::Decode(text));
    return std::string(plain.begin(), plain.end());
}

Bytes DESUtil::Encrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                       std::string_view iv) {
    return Des(key, iv).Encrypt(bytes);
}

Bytes DESUtil::Decrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                       std::string_view iv) {
    return Des(key, iv).Decrypt(bytes);
}

std::string DESUtil::DefaultEncrypt(std::string_view text) {
    // The record stays in a local because Key() and IV() return references into it, and Encrypt
    // reads them through views until it returns.
    KeyRecord record = DESKey::Record();
    return Encrypt(text, record.Key(), record.IV());
}

std::string DESUtil::DefaultDecrypt(std::string_view text) {
    KeyRecord record = DESKey::Record();
    // A string_view argument selects the overload that expects Base64; a byte span would select
    // the raw one.
    return Decrypt(text, record.Key(), record.IV());
}

Bytes DESUtil::DefaultEncrypt(std::span<const std::uint8_t> bytes) {
    KeyRecord record = DESKey::Record();
    return Encrypt(bytes, record.Key(), record.IV());
}

Bytes DESUtil::DefaultDecrypt(std::span<const std::uint8_t> bytes) {
    KeyRecord record = DESKey::Record();
    return Decrypt(bytes, record.Key(), record.IV());
}

}  // namespace VelaPlugin::Security
