// Line breaking with a fixed-pitch measure: one unit per code point.

#include "platform/sdl/TextLayout.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Counts code points, giving the tests a measure in which each character is one unit wide and
// expected line breaks can be counted by hand. BreakLines receives it as its measuring callback,
// so no font is involved. The decoder it relies on is tested separately below on valid and
// malformed bytes.
float CodePoints(std::string_view s) {
    float n = 0;
    for (size_t i = 0; i < s.size();) {
        TextLayout::NextCodePoint(s, i);
        ++n;
    }
    return n;
}

TEST(TextLayoutTest, BreaksLinesGreedily) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Width 0 means no limit, leaving only newlines to break. Spaces at a break are dropped, and a
    // width below one unit still puts one character on each line. The full stop 。 may not start a
    // line, so 载 moves down with it.
    const Case cases[] = {
        {"hello world", 20, {"hello world"}},
        {"hello world", 7, {"hello", "world"}},
        {"hello   world", 7, {"hello", "world"}},
        {"a b c d e f", 3, {"a b", "c d", "e f"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"go abcdefghij", 4, {"go", "abcd", "efgh", "ij"}},
        {"one\ntwo three", 0, {"one", "two three"}},
        {"one\n\ntwo", 0, {"one", "", "two"}},
        {"one\r\ntwo", 0, {"one", "two"}},
        {"正在加载游戏", 4, {"正在加载", "游戏"}},
        {"正在加载。好", 4, {"正在加", "载。好"}},
        {"Level 正在", 7, {"Level 正", "在"}},
        {"abc", 0.5f, {"a", "b", "c"}},
        {"", 10, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLayout::BreakLines(c.text, c.width, CodePoints), c.lines)
            << '"' << c.text << "\" at " << c.width;
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::vector<uint32_t> codePoints;
    };
    // A cut-off sequence yields one U+FFFD per byte. Literals are split after \xff and \xe6
    // because a hex escape would swallow the following letters.
    const Case cases[] = {
        {"Az", {'A', 'z'}},
        {"\xc3\xa9", {0xE9}},
        {"\xe6\xad\xa3", {0x6B63}},
        {"\xf0\x9f\x98\x80", {0x1F600}},
        {"\xff"
         "a",
         {0xFFFD, 'a'}},
        {"\xe6\xad", {0xFFFD, 0xFFFD}},
        {"\xe6"
         "ab",
         {0xFFFD, 'a', 'b'}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> got;
        // NextCodePoint advances i itself, so the loop has no increment.
        for (size_t i = 0; i < c.bytes.size();)
            got.push_back(TextLayout::NextCodePoint(c.bytes, i));
        EXPECT_EQ(got, c.codePoints);
    }
}

}  // namespace
}  // namespace platform
