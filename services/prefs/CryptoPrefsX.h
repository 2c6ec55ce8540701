#pragma once
// String arrays stored as one CPrefs text (so encrypted with it).
//
// Record text: H "|" C. H is the Base64 of a header of n+1 bytes: byte 0 is
// 3 (the string-array type code), byte 1+i the length of entry i in UTF-16
// code units (0..255). C is the n entries concatenated. The first bar ends H
// (Base64 has none). Example: DOG and GO give AwMC|DOGGO; one empty entry
// gives AwA=|.
//
// A write that is refused (no entries, a missing entry, an entry over 255
// code units) logs why, returns false and leaves the stored entry as it
// was. A record that cannot be read logs why and reads as an empty array.

#include <optional>
#include <span>
#include <string>
#include <vector>

class CryptoPrefsX {
public:
    CryptoPrefsX() = delete;

    static constexpr int STRING_ARRAY_TYPE = 3;
    static constexpr std::size_t MAX_ENTRY_LENGTH = 255;

    static bool SetStringArray(const std::string& key, const std::vector<std::string>& entries);
    // Entries may be missing (nullopt), which refuses the whole array.
    static bool SetStringArray(const std::string& key,
                               std::span<const std::optional<std::string>> entries);

    // Empty when the key is absent or the record unreadable.
    static std::vector<std::string> GetStringArray(const std::string& key);
    // `defaultSize` copies of `defaultValue` when the key is absent.
    static std::vector<std::string> GetStringArray(const std::string& key,
                                                   const std::string& defaultValue,
                                                   int defaultSize);

    // The record text of an array and its inverse, without the store (tools
    // and tests). Decode returns nullopt with the reason in `error` (the
    // log message for `key`).
    static std::optional<std::string> Encode(const std::string& key,
                                             std::span<const std::optional<std::string>> entries,
                                             std::string& error);
    static std::optional<std::vector<std::string>> Decode(const std::string& key,
                                                          const std::string& record,
                                                          std::string& error);
};
