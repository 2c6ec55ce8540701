// Expected digests: printf '%s' "$TEXT" | openssl dgst -md5, and for the
// file python3 -c "import sys; sys.stdout.buffer.write(bytes((i*31)%251
// for i in range(200000)))" | openssl dgst -md5.

#include "online/crypto/MD5Util.h"

#include <gtest/gtest.h>

#include "tests/crypto/CryptoTestSupport.h"

namespace VelaPlugin::Security {
namespace {

TEST(MD5UtilTest, KnownDigestsInLowerCaseHex) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C", "43bc99102ce99a607b562e210927ab2c"},
        {"TarnPass_Password", "4629eb02a9a11d5b874e33504746fb6f"},
    };
    for (auto [text, digest] : cases) {
        EXPECT_EQ(MD5Util::GetMD5(std::string_view(text)), digest) << text;
        // The text and byte overloads must agree. The span takes its length from the view, so the
        // terminating NUL is not hashed.
        std::string_view view(text);
        EXPECT_EQ(MD5Util::GetMD5(
                      std::span(reinterpret_cast<const std::uint8_t*>(view.data()), view.size())),
                  digest);
    }
}

TEST(MD5UtilTest, FileDigestStreamsTheWholeFile) {
    testing_support::ScratchDir dir;
    std::string bytes;
    // The pattern repeats every 251 bytes (0, 31, 62 and so on), a prime length that never lines
    // up with power-of-two read buffers, so a chunk that is dropped, repeated or swapped changes
    // the digest.
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>(i * 31 % 251);
    testing_support::WriteFile(dir.Path() / "patch.bin", bytes);
    EXPECT_EQ(MD5Util::GetMD5ForFile(dir.Path() / "patch.bin"), "895ec627fe30cabdac4c8eab6740589c");

    EXPECT_THROW(MD5Util::GetMD5ForFile(dir.Path() / "missing.bin"),
                 std::filesystem::filesystem_error);
    // A folder needs its own check because on some platforms it can be opened like a file and
    // fails only when read.
    EXPECT_THROW(MD5Util::GetMD5ForFile(dir.Path()), std::filesystem::filesystem_error);
}

TEST(MD5UtilTest, EqualIgnoreCase) {
    EXPECT_TRUE(MD5Util::EqualIgnoreCase("89B60E4E5788948A2CC4DD5278A752AD",
                                         "895ec627fe30cabdac4c8eab6740589c"));
    EXPECT_TRUE(MD5Util::EqualIgnoreCase("", ""));
    EXPECT_FALSE(MD5Util::EqualIgnoreCase("abc", "abd"));
    // A common prefix is not enough; the lengths must match too.
    EXPECT_FALSE(MD5Util::EqualIgnoreCase("abc", "abcd"));
    // The two differ only in bit 0x20, just like "A" and "a", so a comparison that merely masks
    // that bit would wrongly accept them.
    EXPECT_FALSE(MD5Util::EqualIgnoreCase("@", "`"));  // 0x40 and 0x60 are not letters
}

}  // namespace
}  // namespace VelaPlugin::Security
