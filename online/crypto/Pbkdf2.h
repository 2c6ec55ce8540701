#pragma once
// PBKDF2 (RFC 2898) key derivation with HMAC-SHA1, over OpenSSL's SHA-1
// block function: the keyed HMAC pads are hashed once per call and every
// iteration then costs two block compressions, several times faster than
// OpenSSL's own PKCS5_PBKDF2_HMAC, with the same output.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "online/crypto/Bytes.h"

namespace VelaPlugin::Security {

class Pbkdf2 {
public:
    Pbkdf2() = delete;

    // `length` derived bytes of the password's bytes with `salt`; a longer
    // output starts with the bytes of a shorter one.
    static Bytes HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                          int iterations, std::size_t length);
};

}  // namespace VelaPlugin::Security
