#pragma once
// Line breaking for UTF-8 text. Paragraphs end at '\n'; with a positive
// width limit, lines also break greedily after spaces and around CJK
// characters (which need no spaces), and a word wider than the limit is
// split between characters. Trailing spaces do not count toward a line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TextLayout {
public:
    using WidthFn = std::function<float(std::string_view)>;

    static std::vector<std::string> BreakLines(std::string_view utf8, float maxWidth,
                                               const WidthFn& width);

    // Decodes the code point at `i` and advances past it; malformed bytes
    // decode as U+FFFD one byte at a time.
    static uint32_t NextCodePoint(std::string_view s, size_t& i);
    static bool IsCjk(uint32_t cp);
};

}  // namespace platform
