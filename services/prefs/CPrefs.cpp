/*
 * Encrypts preference values under a cipher derived from their own key, and decrypts them on the
 * way back. A write turns the text into Base64 cipher text, puts that in the store and hands both
 * forms to the decoded cache. A read fetches the stored text, asks the cache for its plain form
 * and decrypts only on a miss. Salts, ciphers, decoded texts and the encryption switch share one
 * State per game context, reached through S(), which first drops what was derived from another
 * assets folder. The salts load on the first derivation, so that call can throw.
 */
#include "services/prefs/CPrefs.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "json/JObject.h"
#include "json/JToken.h"
#include "online/crypto/Base64.h"
#include "online/crypto/Cipher.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DecodedCache.h"
#include "online/crypto/MD5Util.h"
#include "online/crypto/Pbkdf2.h"
#include "online/crypto/Utf16.h"

namespace {

using engine::Log;
using engine::PlayerPrefs;
using VelaPlugin::Security::Base64;
using VelaPlugin::Security::Bytes;
using VelaPlugin::Security::Cipher;
using VelaPlugin::Security::CryptoException;
using VelaPlugin::Security::Utf16;

// One PBKDF2 run yields 48 bytes, cut into key and IV by these sizes. Changing one of them makes
// entries already stored unreadable.
constexpr std::size_t kPbkdf2SaltBytes = 13;
constexpr std::size_t kAesKeyBytes = 32;
constexpr std::size_t kAesIvBytes = 16;

// The integer is appended to the preference key before hashing; the bytes salt the PBKDF2 run on
// that hash.
struct Salts {
    int32_t salt = 0;
    Bytes pbkdf2;
};

// The salts come from the assets folder's salt record, and every cipher and
// decrypted text depends on them: a cipher is derived once per password for
// the salts it was derived with, so all of these are dropped together when
// another assets folder is set.
struct State {
    bool useRijndael = true;
    uint64_t assetsGeneration = 0;  // the asset source the salts were read from
    std::optional<Salts> salts;
    std::unordered_map<std::string, std::unique_ptr<Cipher>> ciphers;  // by password
    DecodedCache values;                       // decrypted texts of encrypted entries
    std::unordered_set<std::string> reported;  // unreadable keys logged

    // The encryption switch stays as it is, since it does not depend on the assets. The generation
    // is left for S() to update.
    void ForgetDerived() {
        salts.reset();
        ciphers.clear();
        values.Clear();
        reported.clear();
    }
};

// Go through this for each access rather than keeping State elsewhere: the generation test here is
// what stops ciphers of an earlier assets folder from being used with the current one.
State& S() {
    State& state = engine::Context::Current().Get<State>();
    const uint64_t generation = engine::Resources::AssetsGeneration();
    if (state.assetsGeneration != generation) {
        state.ForgetDerived();
        state.assetsGeneration = generation;
    }
    return state;
}

// Being noreturn, it lets LoadedSalts use a value right after its check without an else branch.
[[noreturn]] void SaltRecordError(const std::string& problem) {
    std::string message =
        std::string("preference salt record ") + CPrefs::SALT_RECORD + " " + problem;
    Log::Error(message);
    throw CryptoException(message);
}

// Two digits make one byte, so "1f0a" gives 31 and 10. Odd lengths are refused; empty text gives
// zero bytes, which the caller's size check turns down.
std::optional<Bytes> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    Bytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // The end test catches a half-valid pair: in "4g" parsing succeeds but stops after the 4.
        if (ec != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(value));
    }
    return out;
}

// The salts are kept only after both have passed their checks, so a failed load leaves them unset
// and the next call reads the record again.
const Salts& LoadedSalts() {
    State& s = S();
    if (s.salts) return *s.salts;

    namespace Json = VelaPlugin::Data::Json;
    auto text = engine::Resources::ReadText(CPrefs::SALT_RECORD);
    if (!text)
        SaltRecordError("is missing from the assets (" + engine::Resources::AssetsName() + ")");
    auto record = Json::JObject::OptParse(*text, nullptr);
    if (!record) SaltRecordError("is not a JSON object");
    Json::JScalar salt = (*record)["salt"]->GetValue();
    auto hex = (*record)["pbkdf2Salt"]->GetString();
    if (!std::holds_alternative<int32_t>(salt)) SaltRecordError("has no 32-bit integer \"salt\"");
    auto pbkdf2 = hex ? FromHex(*hex) : std::nullopt;
    if (!pbkdf2 || pbkdf2->size() != kPbkdf2SaltBytes)
        SaltRecordError("has no \"pbkdf2Salt\" of 13 bytes in hexadecimal");
    s.salts = Salts{std::get<int32_t>(salt), std::move(*pbkdf2)};
    return *s.salts;
}

// The password is hashed on each call, but PBKDF2 runs only when no cipher is held for it. The
// reference lasts until the cipher map is cleared.
const Cipher& CipherFor(const std::string& key) {
    std::string password = CPrefs::getEncryptionPassword(key);
    auto& ciphers = S().ciphers;
    auto it = ciphers.find(password);
    if (it != ciphers.end()) return *it->second;

    Bytes derived = VelaPlugin::Security::Pbkdf2::HmacSha1(
        password, LoadedSalts().pbkdf2, CPrefs::PBKDF2_ITERATIONS, kAesKeyBytes + kAesIvBytes);
    std::span<const std::uint8_t> all(derived);
    auto cipher = std::make_unique<Cipher>(Cipher::Algorithm::Aes, all.first(kAesKeyBytes),
                                           all.subspan(kAesKeyBytes), Cipher::Padding::Pkcs7);
    // The key and IV spans view this buffer, so it may be zeroed only after the cipher has been
    // built from them.
    std::fill(derived.begin(), derived.end(), std::uint8_t{0});
    // The map owns each cipher through a pointer, so adding more keys does not move the ones
    // already handed out.
    return *ciphers.emplace(std::move(password), std::move(cipher)).first->second;
}

// Decimal integer text as the game has always written and read it: optional
// surrounding white space, an optional sign, digits, within 32 bits.
std::optional<int32_t> ParseInt(std::string_view text) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A digit must follow the sign directly: "-", "+-5" and "- 5" are all refused, as is empty
    // text.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Trailing characters ("12x") and numbers beyond 64 bits end here.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (magnitude > limit) return std::nullopt;
    // Negating in 64 bits matters for a magnitude of 2147483648, which has no positive 32-bit
    // form.
    return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                         : static_cast<int64_t>(magnitude));
}

// The insert succeeds only the first time a key is seen, so repeated reads of a bad entry log one
// warning.
void ReportUnreadable(const std::string& key) {
    if (S().reported.insert(key).second)
        Log::Warning("CPrefs: the entry \"" + key + "\" cannot be read; its default is used");
}

// The decrypted text of the encrypted entry `stored` under `key`, or null
// (reported) when it cannot be read. Valid until the next read or write.
const std::string* ReadText(const std::string& key, const std::string& stored) {
    DecodedCache& values = S().values;
    // The lookup takes the stored text as well as the key, so a plain text is tied to the cipher
    // text it came from.
    if (const std::string* known = values.Find(key, stored)) return known;
    auto text = CPrefs::Decrypt(key, stored);
    if (!text) {
        ReportUnreadable(key);
        return nullptr;
    }
    return &values.Put(key, stored, std::move(*text));
}

// The integer of the existing entry `stored` under `key`, or nullopt
// (reported) when it cannot be read.
std::optional<int32_t> ReadInt(const std::string& key, const std::string& stored,
                               int32_t plainDefault) {
    // With encryption off the store holds a real integer, so `stored` is ignored and the store
    // applies the default itself.
    if (!S().useRijndael) return PlayerPrefs::GetInt(key, plainDefault);
    const std::string* text = ReadText(key, stored);
    if (text == nullptr) return std::nullopt;
    auto value = ParseInt(*text);
    if (!value) ReportUnreadable(key);
    return value;
}

// Stores `text` encrypted under `key`; the next read finds it decrypted.
void WriteEncrypted(const std::string& key, const std::string& text) {
    // Encryption comes first: if the salts cannot be loaded it throws before the store or the
    // cache has changed.
    std::string stored = CPrefs::Encrypt(key, text);
    PlayerPrefs::SetString(key, stored);
    S().values.Put(key, std::move(stored), text);
}

}  // namespace

bool CPrefs::HasKey(const std::string& key) {
    return PlayerPrefs::HasKey(key);
}

void CPrefs::DeleteKey(const std::string& key) {
    S().values.Erase(key);
    PlayerPrefs::DeleteKey(key);
}

void CPrefs::SetString(const std::string& key, const std::string& value) {
    if (S().useRijndael) {
        WriteEncrypted(key, value);
    } else {
        // The plain value replaces any encrypted one, so the text decoded from the old entry has
        // to go.
        S().values.Erase(key);
        PlayerPrefs::SetString(key, value);
    }
}

// An absent entry and an unreadable one both give `def`; only the unreadable one is logged, and it
// is not overwritten.
std::string CPrefs::GetString(const std::string& key, const std::string& def) {
    const std::string* stored = DecodedCache::StoredText(key);
    if (stored == nullptr) return def;
    if (!S().useRijndael) return PlayerPrefs::GetString(key, def);
    const std::string* text = ReadText(key, *stored);
    return text != nullptr ? *text : def;
}

void CPrefs::SetInt(const std::string& key, int32_t value) {
    if (S().useRijndael) {
        WriteEncrypted(key, std::to_string(value));
    } else {
        S().values.Erase(key);
        PlayerPrefs::SetInt(key, value);
    }
}

int32_t CPrefs::GetInt(const std::string& key, int32_t def) {
    const std::string* stored = DecodedCache::StoredText(key);
    if (stored == nullptr) return def;
    return ReadInt(key, *stored, def).value_or(def);
}

// A bool shares the integer format, so GetInt reads it back as 1 or 0.
void CPrefs::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool CPrefs::GetBool(const std::string& key, bool def) {
    const std::string* stored = DecodedCache::StoredText(key);
    if (stored == nullptr) return def;
    auto value = ReadInt(key, *stored, def ? 1 : 0);
    // A readable integer other than 1, such as 2, is false even when `def` is true; `def` covers
    // only absent or unreadable entries.
    return value ? *value == 1 : def;
}

// Affects later reads and writes only. Entries already stored are not converted, so the switch
// must match the way an entry was written.
void CPrefs::useRijndael(bool on) {
    S().useRijndael = on;
}

bool CPrefs::useRijndael() {
    return S().useRijndael;
}

// For example "7" becomes the two bytes 37 00, is padded to one 16-byte block and ends as 24
// Base64 characters.
std::string CPrefs::Encrypt(const std::string& key, std::string_view text) {
    return Base64::Encode(CipherFor(key).Encrypt(Utf16::ToLittleEndian(Utf16::FromUtf8(text))));
}

std::optional<std::string> CPrefs::Decrypt(const std::string& key, std::string_view stored) {
    auto data = Base64::TryDecode(stored);
    if (!data) return std::nullopt;
    // Kept outside the try block, so a bad salt record still throws instead of passing for an
    // unreadable entry.
    const Cipher& cipher = CipherFor(key);
    Bytes plain;
    try {
        plain = cipher.Decrypt(*data);
    } catch (const CryptoException&) {
        return std::nullopt;
    }
    auto units = Utf16::FromLittleEndian(plain);
    if (!units) return std::nullopt;
    return Utf16::ToUtf8(*units);
}

// With salt 12 the key "a" hashes "a12"; a negative salt keeps its minus sign.
std::string CPrefs::getEncryptionPassword(const std::string& key) {
    return hashSum(key + std::to_string(salt()));
}

std::string CPrefs::hashSum(std::string_view text) {
    return VelaPlugin::Security::MD5Util::GetMD5(text);
}

int32_t CPrefs::salt() {
    return LoadedSalts().salt;
}

// The salts and the encryption switch are kept, so the next access derives its cipher again
// without rereading the record.
void CPrefs::ForgetCaches() {
    S().ciphers.clear();
    S().values.Clear();
    S().reported.clear();
}
