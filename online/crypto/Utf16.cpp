/*
 * Converts text between UTF-8, UTF-16 code units and UTF-16 bytes, and keeps no state between
 * calls. FromUtf8 and Length walk the same decoder, which replaces bad input instead of failing.
 * The opposite direction runs through Convert, where a flag decides whether an unpaired surrogate
 * ends the conversion or is replaced. The byte functions only split or join code units and leave
 * surrogates unchecked, so that check falls to the conversion to UTF-8.
 */
#include "online/crypto/Utf16.h"

namespace VelaPlugin::Security {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i past it. An ill-formed
// sequence yields kReplacement and advances past its maximal subpart (the
// longest prefix that could have started a well-formed sequence).
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;

    int more = 0;
    char32_t cp = 0;
    // These bounds hold for the second byte only and are widened again after it. The narrowed
    // cases shut out overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they fall to the last branch together
    // with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < more; ++k) {
        if (i >= text.size()) return kReplacement;
        unsigned char b = byte(i);
        // The offending byte is not consumed, so it is decoded next as a lead: E2 82 41 gives
        // U+FFFD and then "A".
        if (b < low || b > high) return kReplacement;
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}

// Does not check cp, so callers must not pass a lone surrogate; Convert filters them out first.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Converts to UTF-8; returns false at the first unpaired surrogate unless
// `lenient`, which replaces it.
bool Convert(std::u16string_view text, bool lenient, std::string& out) {
    // A lower bound: each code unit yields at least one byte, and non-ASCII text grows beyond it.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            char32_t cp =
                0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            if (!lenient) return false;
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return true;
}

std::optional<std::u16string> FromBytes(std::span<const std::uint8_t> bytes, bool little) {
    // Half a code unit cannot be decoded, so an odd size is refused; empty input gives an empty
    // string.
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned first = bytes[2 * i];
        unsigned second = bytes[2 * i + 1];
        // The bytes 41 00 become 0x0041 when little-endian and 0x4100 when big-endian.
        out[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    return out;
}

}  // namespace

std::u16string Utf16::FromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for any input, since no sequence yields more code units than it has bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = DecodeUtf8(text, i);
        if (cp >= 0x10000) {
            // The inverse of the pairing in Convert: U+1F600 leaves 0xF600, which splits into D83D
            // and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::size_t Utf16::Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();)
        n += DecodeUtf8(text, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::optional<std::string> Utf16::ToUtf8(std::u16string_view text) {
    std::string out;
    if (!Convert(text, false, out)) return std::nullopt;
    return out;
}

std::string Utf16::ToUtf8Lenient(std::u16string_view text) {
    std::string out;
    Convert(text, true, out);
    return out;
}

Bytes Utf16::ToLittleEndian(std::u16string_view text) {
    Bytes out;
    out.reserve(text.size() * 2);
    for (char16_t u : text) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::optional<std::u16string> Utf16::FromLittleEndian(std::span<const std::uint8_t> bytes) {
    return FromBytes(bytes, true);
}

std::optional<std::u16string> Utf16::FromBigEndian(std::span<const std::uint8_t> bytes) {
    return FromBytes(bytes, false);
}

}  // namespace VelaPlugin::Security
