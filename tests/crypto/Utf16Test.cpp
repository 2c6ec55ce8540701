/*
 * Checks conversion between UTF-8, UTF-16 and little-endian bytes. Decoding UTF-8 replaces bad
 * input with U+FFFD, while ToUtf8 and FromLittleEndian return no value for input they cannot
 * convert.
 */
#include "online/crypto/Utf16.h"

#include <gtest/gtest.h>

namespace VelaPlugin::Security {
namespace {

TEST(Utf16Test, DecodesUtf8AndReplacesEachIllFormedSubpart) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"DOG", u"DOG"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE4\xB8\x96", u"\u4E16"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
        {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong lead, lone continuation
        {"\xE4\xB8", u"\uFFFD"},              // truncated: one subpart
        {"\xE4\xB8x", u"\uFFFDx"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(Utf16::FromUtf8(utf8), utf16) << utf8;
        // Length counts UTF-16 units, not characters: U+1F600 counts as 2.
        EXPECT_EQ(Utf16::Length(utf8), utf16.size()) << utf8;
    }
}

TEST(Utf16Test, EncodesBackAndRefusesUnpairedSurrogates) {
    EXPECT_EQ(Utf16::ToUtf8(u"Zo\u00EB \U0001F600"), "Zo\xC3\xAB \xF0\x9F\x98\x80");
    // 0xD83D is a high surrogate with nothing after it; 0xDE00 below is a low one with nothing
    // before it.
    EXPECT_EQ(Utf16::ToUtf8(std::u16string(1, char16_t{0xD83D})), std::nullopt);
    EXPECT_EQ(Utf16::ToUtf8(std::u16string(1, char16_t{0xDE00}) + u"a"), std::nullopt);
    // The expected literal is split because "\xBDa" would be read as one hex escape.
    EXPECT_EQ(Utf16::ToUtf8Lenient(std::u16string(1, char16_t{0xD83D}) + u"a"),
              "\xEF\xBF\xBD"
              "a");

    Bytes le = Utf16::ToLittleEndian(u"A\u00E9");
    EXPECT_EQ(le, (Bytes{0x41, 0x00, 0xE9, 0x00}));
    EXPECT_EQ(Utf16::FromLittleEndian(le), u"A\u00E9");
    // Three bytes leave half a unit over.
    EXPECT_EQ(Utf16::FromLittleEndian(Bytes{0x41, 0x00, 0x42}), std::nullopt);
}

}  // namespace
}  // namespace VelaPlugin::Security
