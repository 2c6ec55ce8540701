/*
 * Keeps values in PlayerPrefs as encrypted text, each under the MD5 digest of its key. Integers
 * and booleans are turned into text and go through SetString and GetString, so all typed accessors
 * share one storage path. An entry that is missing, cannot be decoded or does not parse gives the
 * caller's default.
 */
#include "services/prefs/SecurePrefs.h"

#include <charconv>
#include <string_view>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "online/crypto/AESKey.h"
#include "online/crypto/AESUtil.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/MD5Util.h"
#include "online/crypto/Utf16.h"

namespace {

using engine::PlayerPrefs;
using VelaPlugin::Security::AESKey;
using VelaPlugin::Security::AESUtil;
using VelaPlugin::Security::CryptoException;
using VelaPlugin::Security::KeyRecord;
using VelaPlugin::Security::Utf16;

// Strips spaces and the characters from tab to carriage return at both ends. The result is a view,
// so the caller must keep the string behind it alive while using it.
std::string_view Trim(std::string_view text) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return VelaPlugin::Security::MD5Util::EqualIgnoreCase(a, b);
}

}  // namespace

std::string SecurePrefs::StoreKey(const std::string& key) {
    return VelaPlugin::Security::MD5Util::GetMD5(key);
}

std::optional<std::string> SecurePrefs::Decode(const std::string& stored) {
    // A broken key record is an installation fault and propagates; only
    // faults of the stored data are absorbed.
    KeyRecord record = AESKey::Record();
    std::string plain;
    try {
        plain = AESUtil::Decrypt(stored, record.Key(), record.IV());
    } catch (const CryptoException&) {
        return std::nullopt;
    }
    // A wrong key gives garbage rather than an error, and garbage is rarely
    // UTF-8: ill-formed bytes do not survive the round trip through UTF-16.
    if (Utf16::ToUtf8(Utf16::FromUtf8(plain)) != plain) return std::nullopt;
    return plain;
}

void SecurePrefs::SetString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(StoreKey(key), AESUtil::DefaultEncrypt(value));
}

std::string SecurePrefs::GetString(const std::string& key, const std::string& def) {
    std::string stored = PlayerPrefs::GetString(StoreKey(key));
    // Empty stored text counts as an absent entry: the default is returned without decryption or a
    // warning.
    if (stored.empty()) return def;
    auto plain = Decode(stored);
    if (!plain) {
        // The set lasts as long as the process, so a damaged entry that is read often is logged
        // only on its first failure.
        static std::unordered_set<std::string> reported;
        if (reported.insert(key).second)
            engine::Log::Warning("SecurePrefs: the entry \"" + key +
                                 "\" cannot be read; its default is used");
        return def;
    }
    return *plain;
}

void SecurePrefs::SetInt(const std::string& key, int32_t value) {
    SetString(key, std::to_string(value));
}

int32_t SecurePrefs::GetInt(const std::string& key, int32_t def) {
    std::string text = GetString(key);
    std::string_view digits = Trim(text);
    // from_chars accepts a minus sign but no plus, so one plus is dropped here. In "+-5" it is
    // kept, which makes the parse fail and give def instead of -5.
    if (digits.starts_with('+') && !digits.starts_with("+-")) digits.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check rejects trailing text such as "12a", and ec rejects numbers outside int32_t
    // such as 2147483648.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return def;
    return value;
}

void SecurePrefs::SetBool(const std::string& key, bool value) {
    SetString(key, value ? "True" : "False");
}

bool SecurePrefs::GetBool(const std::string& key, bool def) {
    std::string text = GetString(key);
    std::string_view word = Trim(text);
    if (EqualsIgnoreCase(word, "True")) return true;
    if (EqualsIgnoreCase(word, "False")) return false;
    // Text that matches neither word, such as "1", ends here.
    return def;
}
