// PBKDF2-HMAC-SHA1: the published test vectors of RFC 6070, and agreement
// with OpenSSL's own PKCS5_PBKDF2_HMAC wherever the HMAC key or the output
// length crosses a block boundary.

#include "online/crypto/Pbkdf2.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {
namespace {

// Writes two lower-case digits per byte, high half first, so 0x0C gives "0c" and results compare
// directly with the published text.
std::string Hex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

Bytes B(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(Pbkdf2, Rfc6070Vectors) {
    struct Case {
        // The last case has NUL bytes inside, so its strings are built with explicit lengths, 9
        // and 5; a plain literal would end at the NUL.
        std::string password, salt;
        int iterations;
        std::size_t length;
        const char* hex;
    } cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Pbkdf2::HmacSha1(c.password, B(c.salt), c.iterations, c.length)), c.hex)
            << c.password << " " << c.iterations;
    }
}

TEST(Pbkdf2, AgreesWithOpenSsl) {
    const std::string salt13 = "\x66\x77\xee\x76\x4a\xb3\x4d\x2d\xc1\x2b\xfe\x09\x90";
    // SHA-1 works on 64-byte blocks: HMAC zero-pads a key of up to 64 bytes and hashes a longer
    // one first, so 63, 64 and 65 straddle the switch.
    for (std::size_t passwordLength : {0, 1, 32, 63, 64, 65, 200}) {
        std::string password;
        // Steps through the 90 characters from "!" to "z", so the password never contains a NUL.
        for (std::size_t i = 0; i < passwordLength; ++i)
            password += static_cast<char>('!' + (i * 7) % 90);
        // The 70-byte salt alone is longer than one hash block.
        for (const std::string& salt : {std::string(), salt13, std::string(70, 's')}) {
            for (int iterations : {1, 2, 1000}) {
                // Each derived block gives 20 bytes: 19, 20 and 21 straddle the first, 48 takes
                // three with the last cut to 8 bytes, and 61 uses a single byte of a fourth.
                for (std::size_t length : {1, 19, 20, 21, 48, 61}) {
                    Bytes expected(length);
                    // Stops the test if the reference call fails, since expected would then not
                    // hold a valid result to compare with.
                    ASSERT_EQ(
                        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                          reinterpret_cast<const unsigned char*>(salt.data()),
                                          static_cast<int>(salt.size()), iterations, EVP_sha1(),
                                          static_cast<int>(length), expected.data()),
                        1);
                    EXPECT_EQ(Pbkdf2::HmacSha1(password, B(salt), iterations, length), expected)
                        << "password " << passwordLength << ", salt " << salt.size() << ", "
                        << iterations << " iterations, " << length << " bytes";
                }
            }
        }
    }
}

// Zero iterations or zero bytes of output must throw, not return an empty or underived key.
TEST(Pbkdf2, RejectsParametersWithoutOutput) {
    EXPECT_THROW(Pbkdf2::HmacSha1("pw", B("salt"), 0, 20), CryptoException);
    EXPECT_THROW(Pbkdf2::HmacSha1("pw", B("salt"), 1, 0), CryptoException);
}

}  // namespace
}  // namespace VelaPlugin::Security
