/*
 * Encrypts to Base64 text and decrypts from it, using AES-CBC with zero padding. The text and byte
 * overloads differ only in how they view or copy their data; all of them end in the two helpers,
 * which build a Cipher per call. The default forms first load the default key record and then take
 * the same path.
 */
#include "online/crypto/AESUtil.h"

#include "online/crypto/AESKey.h"
#include "online/crypto/Base64.h"
#include "online/crypto/Cipher.h"

namespace VelaPlugin::Security {
namespace {

constexpr std::size_t kBlock = 16;

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string EncryptToBase64(std::span<const std::uint8_t> plain, std::string_view key,
                            std::string_view iv) {
    // The cipher's own padding is off because the zero padding is done here; Encrypt would
    // otherwise refuse a partial last block.
    Cipher cipher(Cipher::Algorithm::Aes, key, iv, Cipher::Padding::None);
    Bytes padded(plain.begin(), plain.end());
    // Rounds the size up to whole blocks: 17 bytes become (17 + 15) / 16 * 16 = 32, while 16 stay
    // 16.
    padded.resize((plain.size() + kBlock - 1) / kBlock * kBlock, 0);
    return Base64::Encode(cipher.Encrypt(padded));
}

Bytes DecryptFromBase64(std::string_view text, std::string_view key, std::string_view iv) {
    Cipher cipher(Cipher::Algorithm::Aes, key, iv, Cipher::Padding::None);
    Bytes plain = cipher.Decrypt(Base64::Decode(text));
    // The padding length is not stored, so zeros belonging to the data cannot be told from padding
    // and go too. Plain bytes that are all zero come back empty.
    while (!plain.empty() && plain.back() == 0)
        plain.pop_back();
    return plain;
}

}  // namespace

Bytes AESUtil::Encrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                       std::string_view iv) {
    std::string text = EncryptToBase64(bytes, key, iv);
    return Bytes(text.begin(), text.end());
}

std::string AESUtil::Encrypt(std::string_view text, std::string_view key, std::string_view iv) {
    return EncryptToBase64(AsBytes(text), key, iv);
}

std::string AESUtil::Decrypt(std::string_view text, std::string_view key, std::string_view iv) {
    Bytes plain = DecryptFromBase64(text, key, iv);
    return std::string(plain.begin(), plain.end());
}

Bytes AESUtil::Decrypt(std::span<const std::uint8_t> bytes, std::string_view key,
                       std::string_view iv) {
    return DecryptFromBase64(AsText(bytes), key, iv);
}

std::string AESUtil::DefaultEncrypt(std::string_view text) {
    // One record supplies both values, so key and IV come from the same read.
    KeyRecord record = AESKey::Record();
    return Encrypt(text, record.Key(), record.IV());
}

std::string AESUtil::DefaultDecrypt(std::string_view text) {
    KeyRecord record = AESKey::Record();
    return Decrypt(text, record.Key(), record.IV());
}

}  // namespace VelaPlugin::Security
