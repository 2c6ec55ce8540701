/*
 * Checks the Base64 codec in both directions: published vectors, all 256 byte values, and
 * malformed text. Decoding runs through both the throwing Decode and the optional-returning
 * TryDecode, which must refuse the same inputs.
 */
#include "online/crypto/Base64.h"

#include <gtest/gtest.h>

#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {
namespace {

std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// RFC 4648, section 10.
TEST(Base64Test, RfcVectorsRoundTrip) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
        // Padding bytes must not come back as zero bytes.
        EXPECT_EQ(AsText(Base64::Decode(encoded)), plain) << encoded;
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    Bytes all;
    // 256 bytes are 85 groups of three with one byte left over, so the text has 86 groups, 344
    // characters, and ends in "==".
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    std::string text = Base64::Encode(all);
    // 344 characters is far beyond the column where MIME-style encoders wrap, so this shows that
    // the text stays on one line.
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(Base64::Decode(text), all);
}

TEST(Base64Test, RefusesAnythingButWholePaddedGroups) {
    const char* bad[] = {
        "Zg",    "Zg=",       "Zm9vY",     // not whole groups
        "Z===",  "====",      "Zg==Zg==",  // padding in the wrong place
        "Z=g=",  "Zm9*",      "Zm9v\n",    // foreign characters
        " Zm9v", "Zm9v YmFy", "Zm9-",      // white space, URL alphabet
    };
    for (const char* text : bad) {
        EXPECT_FALSE(Base64::TryDecode(text).has_value()) << text;
        EXPECT_THROW(Base64::Decode(text), CryptoException) << text;
    }
}

}  // namespace
}  // namespace VelaPlugin::Security
