/*
 * Stores encrypted text in PlayerPrefs under hashed keys and keeps decoded copies in memory. The
 * integer and boolean forms convert to and from text and go through SetString and GetString, which
 * share the Caches object of the current engine context. A read takes the stored text from the
 * store first, then tries the cache, and decrypts only when the cache has no value for exactly
 * that text.
 */
#include "online/crypto/SecurePrefs.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "online/crypto/AESKey.h"
#include "online/crypto/AESUtil.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DecodedCache.h"
#include "online/crypto/MD5Util.h"
#include "online/crypto/Utf16.h"

namespace {

using engine::PlayerPrefs;
using VelaPlugin::Security::AESKey;
using VelaPlugin::Security::AESUtil;
using VelaPlugin::Security::CryptoException;
using VelaPlugin::Security::KeyRecord;
using VelaPlugin::Security::Utf16;

// Strips ASCII white space, where '\t' to '\r' also covers line feed, vertical tab and form feed.
// The result is a view into the argument, so the callers keep their string in a local.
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

// Store keys by key, and decoded texts by store key. What an entry decodes
// to depends on the "AESKey" record of the assets folder, so both are
// dropped when another folder is set.
struct Caches {
    uint64_t assetsGeneration = 0;
    std::unordered_map<std::string, std::string> storeKeys;
    DecodedCache values;
    std::unordered_set<std::string> reported;  // unreadable keys logged

    // The way to reach the caches: comparing generations on each access is what drops contents
    // decoded under another assets folder. References into the caches end with that clearing, so
    // they should not be kept across calls.
    static Caches& Current() {
        Caches& caches = engine::Context::Current().Get<Caches>();
        const uint64_t generation = engine::Resources::AssetsGeneration();
        if (caches.assetsGeneration != generation) {
            caches.Clear();
            caches.assetsGeneration = generation;
        }
        return caches;
    }
    void Clear() {
        storeKeys.clear();
        values.Clear();
        reported.clear();
    }
};

// Hashes a key on first use only. The reference survives later insertions, because unordered_map
// does not move its elements, but not Clear().
const std::string& CachedStoreKey(Caches& caches, const std::string& key) {
    auto it = caches.storeKeys.find(key);
    if (it == caches.storeKeys.end())
        it = caches.storeKeys.emplace(key, SecurePrefs::StoreKey(key)).first;
    return it->second;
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
    Caches& caches = Caches::Current();
    const std::string& storeKey = CachedStoreKey(caches, key);
    // Encryption comes before the write, so a failure here leaves the stored entry and its decoded
    // copy as they were.
    std::string stored = AESUtil::DefaultEncrypt(value);
    PlayerPrefs::SetString(storeKey, stored);
    // Keeping the plain value spares the next read a decryption. The text may be moved from only
    // here, after the store has been given it.
    caches.values.Put(storeKey, std::move(stored), value);
}

std::string SecurePrefs::GetString(const std::string& key, const std::string& def) {
    Caches& caches = Caches::Current();
    const std::string& storeKey = CachedStoreKey(caches, key);
    const std::string* stored = DecodedCache::StoredText(storeKey);
    // Null means absent, and empty stands for a number or an empty text; neither needs the key
    // record.
    if (stored == nullptr || stored->empty()) return def;
    if (const std::string* known = caches.values.Find(storeKey, *stored)) return *known;
    auto plain = Decode(*stored);
    if (!plain) {
        // insert() reports true only the first time, which limits the warning to one per key. The
        // failure is not cached, so each later read tries to decode again.
        if (caches.reported.insert(key).second)
            engine::Log::Warning("SecurePrefs: the entry \"" + key +
                                 "\" cannot be read; its default is used");
        return def;
    }
    return caches.values.Put(storeKey, *stored, std::move(*plain));
}

void SecurePrefs::SetInt(const std::string& key, int32_t value) {
    SetString(key, std::to_string(value));
}

int32_t SecurePrefs::GetInt(const std::string& key, int32_t def) {
    std::string text = GetString(key);
    std::string_view digits = Trim(text);
    // from_chars takes a minus sign but no plus, so one plus is removed. "+-5" keeps its plus and
    // is thereby rejected instead of being read as -5.
    if (digits.starts_with('+') && !digits.starts_with("+-")) digits.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be a number in range: " +42 " gives 42, while "42x", "2147483648" and
    // the empty text of a missing entry give the default.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return def;
    return value;
}

void SecurePrefs::SetBool(const std::string& key, bool value) {
    SetString(key, value ? "True" : "False");
}

// The store itself is untouched; the next reads hash and decrypt again, and unreadable keys are
// reported anew.
void SecurePrefs::ForgetCaches() {
    Caches::Current().Clear();
}

// A missing entry arrives as an empty text, which matches neither word and so gives the default,
// as does "1". Case is ignored, so "true" counts.
bool SecurePrefs::GetBool(const std::string& key, bool def) {
    std::string text = GetString(key);
    std::string_view word = Trim(text);
    if (EqualsIgnoreCase(word, "True")) return true;
    if (EqualsIgnoreCase(word, "False")) return false;
    return def;
}
