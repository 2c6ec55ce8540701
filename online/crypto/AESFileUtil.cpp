/*
 * Keeps whole files in AES-encrypted form, with TextFile doing the disk access and AESUtil the
 * cipher and Base64 steps. Key and IV pass straight through, and are checked only when the cipher
 * is built.
 */
#include "online/crypto/AESFileUtil.h"

#include "online/crypto/AESUtil.h"
#include "online/crypto/TextFile.h"

namespace VelaPlugin::Security {

std::string AESFileUtil::ReadAllText(const std::filesystem::path& path, std::string_view key,
                                     std::string_view iv) {
    return AESUtil::Decrypt(TextFile::ReadAllText(path), key, iv);
}

void AESFileUtil::WriteAllText(const std::filesystem::path& path, std::string_view text,
                               std::string_view key, std::string_view iv) {
    // Encryption runs before the file is opened for writing, so a rejected key or IV leaves an
    // existing file as it was.
    TextFile::WriteAllText(path, AESUtil::Encrypt(text, key, iv));
}

Bytes AESFileUtil::ReadAllBytes(const std::filesystem::path& path, std::string_view key,
                                std::string_view iv) {
    // Zero bytes that ended the original data are missing here, because Decrypt strips them as
    // padding.
    return AESUtil::Decrypt(TextFile::ReadAllBytes(path), key, iv);
}

void AESFileUtil::WriteAllBytes(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes, std::string_view key,
                                std::string_view iv) {
    TextFile::WriteAllBytes(path, AESUtil::Encrypt(bytes, key, iv));
}

}  // namespace VelaPlugin::Security
