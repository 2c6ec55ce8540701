#pragma once
// The game's encrypted preference layer over the settings store.
//
// Keys are stored unchanged. While encryption is on (the default), a value
// is stored as text: Base64 of AES-256-CBC with PKCS#7 padding over the
// UTF-16LE bytes of the plain value text (an integer's decimal digits, a
// bool as 1 or 0). Each key has its own cipher: the password is the
// lower-case hex MD5 of the key followed by the decimal `salt`, and AES key
// and IV are the first 32 and next 16 bytes of PBKDF2-HMAC-SHA1 over the
// password with a fixed 13-byte salt and 1000 iterations. Equal values under
// one key therefore always give the same stored text. Derived ciphers are
// cached per password for the life of the game context, so only the first use of
// a key pays for the derivation, and decrypted texts are cached per key for
// as long as the store holds the text they came from (DecodedCache), so a
// repeated read is a lookup. Writes through this class update that cache.
//
// Both salts are fixed settings of the game data (keys/PrefsSalt.json:
// {"salt": <int32>, "pbkdf2Salt": "<26 hex digits>"}), read once on first
// use; a missing or malformed record throws CryptoException. They must never
// change once data has been stored.
//
// With encryption off, text is stored as plain store text and integers as
// store integers (the plain "game_config" entry is read and written so).
//
// An entry that is not Base64, does not decrypt or (for integers) does not
// parse is never fatal: the read returns the caller's default and logs the
// key once per process; the entry stays as it is.
//
// Main thread only: the caches are unsynchronised state of the game context
// (engine::Context).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CPrefs {
public:
    CPrefs() = delete;

    static constexpr const char* SALT_RECORD = "keys/PrefsSalt.json";
    static constexpr int PBKDF2_ITERATIONS = 1000;

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t def = 0);
    static void SetBool(const std::string& key, bool value);
    // True exactly when the stored integer is 1.
    static bool GetBool(const std::string& key, bool def = false);

    // The encryption switch; on at start.
    static void useRijndael(bool on);
    static bool useRijndael();

    // The stored text for `text` under `key`, and its inverse (nullopt when
    // the stored text cannot be read). Neither touches the store.
    static std::string Encrypt(const std::string& key, std::string_view text);
    static std::optional<std::string> Decrypt(const std::string& key, std::string_view stored);

    // The per-key password: hashSum(key + decimal salt).
    static std::string getEncryptionPassword(const std::string& key);
    // Lower-case hex MD5 of the text's UTF-8 bytes.
    static std::string hashSum(std::string_view text);
    static int32_t salt();

    // Drops the derived ciphers, the decrypted texts and the set of keys
    // already reported as unreadable, as a restart would (tests and
    // benchmarks).
    static void ForgetCaches();
};
