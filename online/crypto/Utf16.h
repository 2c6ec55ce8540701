#pragma once
// UTF-16 conversions for the formats that count or encode text in UTF-16
// code units (the encrypted preference values, string-array records, text
// files with a UTF-16 byte-order mark).
//
// UTF-8 input is decoded strictly (no overlong forms, surrogates or values
// above U+10FFFF); each maximal ill-formed subsequence becomes one U+FFFD,
// so Length() always matches the size of FromUtf8().

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "online/crypto/Bytes.h"

namespace VelaPlugin::Security {

class Utf16 {
public:
    Utf16() = delete;

    static std::u16string FromUtf8(std::string_view text);
    // Number of UTF-16 code units of FromUtf8(text).
    static std::size_t Length(std::string_view text);
    // Nullopt when the text holds an unpaired surrogate.
    static std::optional<std::string> ToUtf8(std::u16string_view text);
    // Unpaired surrogates become U+FFFD.
    static std::string ToUtf8Lenient(std::u16string_view text);

    static Bytes ToLittleEndian(std::u16string_view text);
    // Nullopt for an odd number of bytes.
    static std::optional<std::u16string> FromLittleEndian(std::span<const std::uint8_t> bytes);
    static std::optional<std::u16string> FromBigEndian(std::span<const std::uint8_t> bytes);
};

}  // namespace VelaPlugin::Security
