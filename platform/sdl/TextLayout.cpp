/*
 * Turns UTF-8 text into display lines, measuring with a width callback from the caller. BreakLines
 * cuts the text at newlines, has Tokens split each paragraph into pieces, and packs the pieces
 * into lines while they fit. Tokens and the splitting of oversized pieces both step through the
 * text with NextCodePoint, so cuts fall between decoded characters. Nothing is kept between calls.
 */
#include "platform/sdl/TextLayout.h"

namespace platform {

namespace {

// Closing punctuation that must stay on the line of the character before.
bool NoBreakBefore(uint32_t cp) {
    // The last two values lie outside the ranges of IsCjk, so they matter only right after a CJK
    // character; elsewhere Tokens has no break to suppress.
    switch (cp) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x201D:
        case 0x2019: return true;
        default: return false;
    }
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Splits a paragraph into unbreakable pieces, each carrying its trailing
// spaces.
std::vector<std::string_view> Tokens(std::string_view p) {
    std::vector<std::string_view> out;
    size_t start = 0, i = 0;
    bool prevCjk = false;
    while (i < p.size()) {
        size_t at = i;
        uint32_t cp = TextLayout::NextCodePoint(p, i);
        bool cjk = TextLayout::IsCjk(cp);
        bool afterSpace = at > start && p[at - 1] == ' ' && cp != ' ';
        // A CJK character both starts and ends a piece, so "a你好。" gives "a", "你" and "好。", with
        // the full stop kept beside its neighbour.
        bool aroundCjk = at > start && (cjk || prevCjk) && !NoBreakBefore(cp) && cp != ' ';
        if (afterSpace || aroundCjk) {
            out.push_back(p.substr(start, at - start));
            start = at;
        }
        prevCjk = cjk;
    }
    if (start < p.size() || out.empty()) out.push_back(p.substr(start));
    return out;
}

}  // namespace

// Needs i < s.size(), because the lead byte is read before any check. That byte gives the length
// and the first bits, and each continuation byte adds six more: E4 BD A0 grows from 4 to 13D to
// 4F60 (hex). Every path moves i forward, so loops over malformed text still end.
uint32_t TextLayout::NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b0 = byte(i);
    int len = b0 < 0x80           ? 1
              : (b0 >> 5) == 0x6  ? 2
              : (b0 >> 4) == 0xE  ? 3
              : (b0 >> 3) == 0x1E ? 4
                                  : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return len == 1 ? b0 : 0xFFFD;
    }
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (int k = 1; k < len; ++k) {
        uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += static_cast<size_t>(len);
    return cp;
}

bool TextLayout::IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

std::vector<std::string> TextLayout::BreakLines(std::string_view text, float maxWidth,
                                                const WidthFn& width) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (true) {
        size_t nl = text.find('\n', pos);
        std::string_view para = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // The negated test makes NaN, like zero or a negative width, mean no limit.
        if (!(maxWidth > 0)) {
            lines.emplace_back(para);
        } else {
            std::string line;
            auto fits = [&](std::string_view s) { return width(TrimRight(s)) <= maxWidth; };
            auto flush = [&] {
                lines.emplace_back(TrimRight(line));
                line.clear();
            };
            for (std::string_view tok : Tokens(para)) {
                if (fits(line + std::string(tok))) {
                    line += tok;
                    continue;
                }
                // A line of nothing but spaces is not flushed, as that would emit a blank line.
                if (!TrimRight(line).empty()) flush();
                if (fits(tok)) {
                    line = tok;
                    continue;
                }
                // A piece wider than a whole line: split it between characters.
                for (size_t i = 0; i < tok.size();) {
                    size_t at = i;
                    NextCodePoint(tok, i);
                    std::string_view ch = tok.substr(at, i - at);
                    // The first visible character is placed even if it alone is too wide, so
                    // "abcdefg" at three characters per line gives "abc" and "def", and "g" stays
                    // open for the next piece.
                    if (!TrimRight(line).empty() && !fits(line + std::string(ch))) flush();
                    line += ch;
                }
            }
            flush();
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

}  // namespace platform
