// DESUtil and AESUtil. Expected texts were made with the openssl tool:
//
//   DES: printf '%s' "$TEXT" | openssl enc -des-cbc -base64 -A
//          -K $(printf DooSMA5e | xxd -p) -iv $(printf TUVH8rHx | xxd -p)
//          -provider legacy -provider default
//   AES: zero-pad the text to a 16-byte boundary (none when already there),
//        then openssl enc -aes-256-cbc -nopad -base64 -A
//          -K $(printf "$AESKEY" | xxd -p) -iv $(printf 0eBU0n1ifqQJUqx6 | xxd -p)
//        (-aes-128-cbc / -aes-192-cbc for the 16- and 24-byte keys)

#include <gtest/gtest.h>

#include <functional>

#include "online/crypto/AESUtil.h"
#include "online/crypto/Base64.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DESUtil.h"
#include "tests/crypto/CryptoTestSupport.h"

namespace VelaPlugin::Security {
namespace {

using cryptotest::kAesIv;
using cryptotest::kAesKey;
using cryptotest::kDesIv;
using cryptotest::kDesKey;

Bytes B(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const CryptoException& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST(DESUtilTest, KnownAnswers) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "XU8vdJCGDe8="},
        {"Config", "H/UKJJYnpqM="},
        {"h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C", "W6uS8OCyjQ51cIK8YTeqQg=="},
        {"{\"VersionCode\":3}", "zSmTZrgBTBlYDXXJwmxn+8D3LcWeVLLw"},
    };
    for (auto [plain, cipher] : cases) {
        EXPECT_EQ(DESUtil::Encrypt(plain, kDesKey, kDesIv), cipher) << plain;
        EXPECT_EQ(DESUtil::Decrypt(cipher, kDesKey, kDesIv), plain) << cipher;
    }
    // An empty text still encrypts to one block of padding.
    EXPECT_EQ(Base64::Decode("XU8vdJCGDe8=").size(), 8u);
}

TEST(DESUtilTest, ByteFormsAreRawCiphertext) {
    // printf abcdefgh | openssl enc -des-cbc ... | xxd -p: a whole block of
    // data gains a whole block of padding.
    Bytes cipher = DESUtil::Encrypt(B("abcdefgh"), kDesKey, kDesIv);
    Bytes expected = {0xde, 0x93, 0x97, 0xba, 0x4a, 0xac, 0x3d, 0xee,
                      0x5c, 0x56, 0xad, 0xf6, 0xd0, 0x6f, 0x95, 0xbe};
    EXPECT_EQ(cipher, expected);
    EXPECT_EQ(DESUtil::Decrypt(cipher, kDesKey, kDesIv), B("abcdefgh"));
}

TEST(DESUtilTest, AnyUtf8TextRoundTrips) {
    std::string all;
    for (int i = 1; i < 128; ++i)
        all += static_cast<char>(i);
    const std::string texts[] = {all, "\xF0\x9F\x98\x80 emoji", std::string(1000, 'x'),
                                 std::string("nul\0inside", 10)};
    for (const std::string& text : texts)
        EXPECT_EQ(DESUtil::Decrypt(DESUtil::Encrypt(text, kDesKey, kDesIv), kDesKey, kDesIv), text);
}

TEST(DESUtilTest, Failures) {
    std::string cipher = DESUtil::Encrypt("Config", kDesKey, kDesIv);
    // openssl enc -d with the key "WrongKey" reports "bad decrypt" too.
    EXPECT_THROW(DESUtil::Decrypt(cipher, "WrongKey", kDesIv), CryptoException);
    EXPECT_THROW(DESUtil::Decrypt("H/UKJJYnpqM", kDesKey, kDesIv), CryptoException);
    EXPECT_THROW(DESUtil::Decrypt("AAAA", kDesKey, kDesIv), CryptoException);  // 3 bytes
    EXPECT_THROW(DESUtil::Decrypt(Bytes{}, kDesKey, kDesIv), CryptoException);

    // Wrong lengths are named without showing the key.
    std::string shortKey = Message([] { DESUtil::Encrypt("x", "DooSMA5", kDesIv); });
    EXPECT_NE(shortKey.find("DES key must be 8 bytes long, got 7"), std::string::npos);
    EXPECT_EQ(shortKey.find("DooSMA5"), std::string::npos);
    EXPECT_NE(Message([] { DESUtil::Encrypt("x", kDesKey, "TUVH8rHx!"); }).find("DES IV"),
              std::string::npos);
}

TEST(AESUtilTest, KnownAnswers) {
    struct Case {
        std::string_view key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {kAesKey, "0123456789abcdef", "Ig3tnMVZnYGHoC3t7qxhsg=="},  // one block, no padding
        {kAesKey, "0123456789abcdefg", "Ig3tnMVZnYGHoC3t7qxhsl1UaiD3y89gOddnj4sVNF4="},
        {kAesKey, "True", "yv+NVxn1BQXaqYNnC03KkA=="},
        {kAesKey, "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C", "sTZkfxwoCo1oe0PJyPZBTQ=="},
        {"Kq3vT8zXw2LmN9pR", "True", "Wms9UV7ksK6Zutm2TA8bhg=="},          // AES-128
        {"Kq3vT8zXw2LmN9pRs7Yd4Fh1", "True", "qLiSYcfdbJybiGQS0BTMQw=="},  // AES-192
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AESUtil::Encrypt(c.plain, c.key, kAesIv), c.cipher) << c.plain;
        EXPECT_EQ(AESUtil::Decrypt(c.cipher, c.key, kAesIv), c.plain) << c.cipher;
    }
    EXPECT_EQ(Base64::Decode("Ig3tnMVZnYGHoC3t7qxhsg==").size(), 16u);
    EXPECT_EQ(Base64::Decode("Ig3tnMVZnYGHoC3t7qxhsl1UaiD3y89gOddnj4sVNF4=").size(), 32u);
}

TEST(AESUtilTest, ByteFormsCarryTheBase64Text) {
    Bytes cipher = AESUtil::Encrypt(B("True"), kAesKey, kAesIv);
    EXPECT_EQ(cipher, B("yv+NVxn1BQXaqYNnC03KkA=="));
    EXPECT_EQ(AESUtil::Decrypt(cipher, kAesKey, kAesIv), B("True"));
}

TEST(AESUtilTest, TrailingZerosAreLostAndEmptyStaysEmpty) {
    // "ab\0\0" zero-padded: openssl gives XJAYFjxeM7wjc/ufxBpj7A==.
    Bytes withZeros = {'a', 'b', 0, 0};
    Bytes cipher = AESUtil::Encrypt(withZeros, kAesKey, kAesIv);
    EXPECT_EQ(cipher, B("XJAYFjxeM7wjc/ufxBpj7A=="));
    EXPECT_EQ(AESUtil::Decrypt(cipher, kAesKey, kAesIv), B("ab"));

    // A block of zeros (FD5dAXhfnmJkJS917PaKHQ== from 16 zero bytes) and no
    // data at all both decrypt to nothing.
    EXPECT_EQ(AESUtil::Decrypt("FD5dAXhfnmJkJS917PaKHQ==", kAesKey, kAesIv), "");
    EXPECT_EQ(AESUtil::Decrypt("", kAesKey, kAesIv), "");
    EXPECT_EQ(AESUtil::Encrypt("", kAesKey, kAesIv), "");
}

TEST(AESUtilTest, AWrongKeyGivesGarbageNotAnError) {
    std::string garbage;
    EXPECT_NO_THROW(garbage = AESUtil::Decrypt(
                        "yv+NVxn1BQXaqYNnC03KkA==", "B1zge9jwkFB27i69r0KKEbqe3ffJPB47", kAesIv));
    EXPECT_NE(garbage, "True");
}

TEST(AESUtilTest, Failures) {
    EXPECT_NE(Message([] {
                  AESUtil::Encrypt("x", "0123456789abcdefghij", kAesIv);
              }).find("AES key must be 16, 24 or 32 bytes long, got 20"),
              std::string::npos);
    EXPECT_NE(Message([] {
                  AESUtil::Encrypt("x", kAesKey, "0eBU0n1ifqQJUqx");
              }).find("AES IV must be 16 bytes long, got 15"),
              std::string::npos);
    EXPECT_THROW(AESUtil::Decrypt("yv+NVxn1BQXaqYNnC03KkA=", kAesKey, kAesIv), CryptoException);
    EXPECT_THROW(AESUtil::Decrypt("QUJD", kAesKey, kAesIv), CryptoException);  // 3 bytes
}

}  // namespace
}  // namespace VelaPlugin::Security
