// Texts crossing JNI: real UTF-8 both ways, U+FFFD for anything ill-formed.

#include <gtest/gtest.h>

#include "platform/android/Utf16.h"

namespace {

using VelaPlugin::Android::Utf16ToUtf8;
using VelaPlugin::Android::Utf8ToUtf16;

TEST(Utf16Test, WellFormedTextRoundTrips) {
    const char* texts[] = {"",
                           "plain",
                           "caf\xC3\xA9",
                           "\xE7\x99\xBB\xE5\xBD\x95",  // 登录
                           "\xF0\x9F\x98\x80 emoji",
                           "\xF4\x8F\xBF\xBF"};  // U+10FFFF
    for (const char* t : texts)
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(t)), t) << t;
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(Utf16Test, IllFormedInputBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"a\x80z", u"a\uFFFDz"},          // stray continuation byte
        {"a\xC3", u"a\uFFFD"},            // truncated sequence at the end
        {"\xC3z", u"\uFFFDz"},            // sequence broken by an ASCII byte
        {"\xC0\xAF", u"\uFFFD"},          // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
        {"\xF5\x80\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
    };
    for (auto& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD83D}), "a\xEF\xBF\xBD");  // lone high
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00, u'b'}),
              "\xEF\xBF\xBD"
              "b");  // lone low
}

}  // namespace
