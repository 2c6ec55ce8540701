#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
//
// Decoding is strict: the text must be a whole number of 4-character groups
// of the alphabet, with "=" only as the last one or two characters; white
// space, line breaks and any other character are refused. Unused low bits of
// the last group are not checked.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "online/crypto/Bytes.h"

namespace VelaPlugin::Security {

class Base64 {
public:
    Base64() = delete;

    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::string Encode(std::string_view bytes);
    // Throws CryptoException for text that is not valid Base64.
    static Bytes Decode(std::string_view text);
    static std::optional<Bytes> TryDecode(std::string_view text);
};

}  // namespace VelaPlugin::Security
