#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace VelaPlugin::Data::Json {

// Utf8: the UTF-8 steps the reader and writer share. Strings are held as
// UTF-8; a lone UTF-16 surrogate from a \u escape is kept in the 3-byte
// generalized form (as WTF-8 does) so that it is written back as the same
// escape.
class Utf8 {
public:
    Utf8() = delete;

    // The replacement character U+FFFD, used for ill-formed input.
    static constexpr std::uint32_t kReplacement = 0xFFFD;

    // Appends the UTF-8 form of `codePoint` (at most U+10FFFF; surrogates
    // take the 3-byte form).
    static void Append(std::string& out, std::uint32_t codePoint);

    // Decodes the sequence starting at `p` (p < end). Returns its length and
    // stores the code point; an ill-formed sequence yields kReplacement with
    // length 1. Surrogate code points in the 3-byte form are accepted.
    static std::size_t Decode(const char* p, const char* end, std::uint32_t& codePoint) noexcept;
};

}  // namespace VelaPlugin::Data::Json
