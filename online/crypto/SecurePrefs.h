#pragma once
// The client framework's AES preference layer. The store key is the
// lower-case hex MD5 of the key's UTF-8 bytes; the value is AESUtil text
// (Base64 of AES-CBC with zero padding) under the default "AESKey" record.
// Booleans are stored as "True" and "False", integers as decimal text.
//
// Getters return the default when the entry is missing or empty, and when
// it does not decode (not Base64, not UTF-8 after decryption) or does not
// parse as the asked type; an undecodable entry is logged once per key and
// left in place. A missing or malformed "AESKey" record throws
// CryptoException.
//
// Store keys and decoded texts are cached (a decoded text for as long as the
// store holds the text it came from, see DecodedCache), so a repeated read
// costs lookups only. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

class SecurePrefs {
public:
    SecurePrefs() = delete;

    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t def = 0);
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool def = false);

    // The settings-store key under which `key` is kept.
    static std::string StoreKey(const std::string& key);
    // The plain text of a stored value; nullopt when it does not decode.
    static std::optional<std::string> Decode(const std::string& stored);

    // Drops the cached store keys and texts and the set of keys already
    // reported as unreadable, as a restart would (tests and benchmarks).
    static void ForgetCaches();
};
