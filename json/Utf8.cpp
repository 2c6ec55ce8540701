/*
 * Converts between code points and UTF-8 bytes, one code point at a time and with no state kept
 * between calls. Append picks the shortest form by the size of the value, while Decode checks one
 * sequence and returns how many bytes the caller should advance. That length is at least 1 even
 * for ill-formed input, so a decoding loop always moves on.
 */
#include "json/Utf8.h"

namespace VelaPlugin::Data::Json {

void Utf8::Append(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
        const char bytes[] = {static_cast<char>(0xC0 | (codePoint >> 6)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 2);
    } else if (codePoint < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (codePoint >> 12)),
                              static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {static_cast<char>(0xF0 | (codePoint >> 18)),
                              static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 4);
    }
}

std::size_t Utf8::Decode(const char* p, const char* end, std::uint32_t& codePoint) noexcept {
    const auto byte = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    const auto isTail = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const std::size_t available = static_cast<std::size_t>(end - p);
    const unsigned char lead = byte(0);
    // Set first, so that every early return of 1 below reports the replacement character.
    codePoint = kReplacement;

    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // The second byte's allowed range excludes overlong forms and values
    // above U+10FFFF; surrogates (lead 0xED) are let through on purpose.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of values below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    // The length test comes first, so byte(1) is not read past the end of a cut-off sequence.
    if (available < length || byte(1) < low || byte(1) > high) return 1;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isTail(i)) return 1;
    }
    // The mask keeps the lead's payload bits: 0x0F for length 3. E2 82 AC gives 0x2, then 0x82,
    // then 0x20AC.
    std::uint32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        value = (value << 6) | (byte(i) & 0x3F);
    }
    codePoint = value;
    return length;
}

}  // namespace VelaPlugin::Data::Json
