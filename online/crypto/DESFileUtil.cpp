/*
 * Keeps whole files in DES-encrypted form, with TextFile reading and writing and DESUtil doing the
 * encryption. The calls with a key and IV pass them on unchanged, and the default ones leave the
 * choice to DESUtil. The file-to-file calls are built on DefaultRead and DefaultWrite.
 */
#include "online/crypto/DESFileUtil.h"

#include "online/crypto/DESKey.h"
#include "online/crypto/DESUtil.h"
#include "online/crypto/TextFile.h"

namespace VelaPlugin::Security {
namespace fs = std::filesystem;

std::string DESFileUtil::ReadAllText(const fs::path& path, std::string_view key,
                                     std::string_view iv) {
    return DESUtil::Decrypt(TextFile::ReadAllText(path), key, iv);
}

void DESFileUtil::WriteAllText(const fs::path& path, std::string_view text, std::string_view key,
                               std::string_view iv) {
    // The text is encrypted before the write starts, so an exception from DESUtil leaves the file
    // unchanged.
    TextFile::WriteAllText(path, DESUtil::Encrypt(text, key, iv));
}

Bytes DESFileUtil::ReadAllBytes(const fs::path& path, std::string_view key, std::string_view iv) {
    return DESUtil::Decrypt(TextFile::ReadAllBytes(path), key, iv);
}

void DESFileUtil::WriteAllBytes(const fs::path& path, std::span<const std::uint8_t> bytes,
                                std::string_view key, std::string_view iv) {
    TextFile::WriteAllBytes(path, DESUtil::Encrypt(bytes, key, iv));
}

std::string DESFileUtil::DefaultRead(const fs::path& path) {
    return DESUtil::DefaultDecrypt(TextFile::ReadAllText(path));
}

void DESFileUtil::DefaultWrite(const fs::path& path, std::string_view text) {
    TextFile::WriteAllText(path, DESUtil::DefaultEncrypt(text));
}

void DESFileUtil::DefaultEncrypt(const fs::path& path, const fs::path& target) {
    // Reads the plain file in full before the encrypted target is written; the source itself is
    // not changed by this call unless both paths name one file.
    DefaultWrite(target, TextFile::ReadAllText(path));
}

void DESFileUtil::DefaultDecrypt(const fs::path& path, const fs::path& target) {
    // If reading or decrypting throws, the target is not touched.
    TextFile::WriteAllText(target, DefaultRead(path));
}

}  // namespace VelaPlugin::Security
