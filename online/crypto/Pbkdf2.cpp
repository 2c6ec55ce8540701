#include "online/crypto/Pbkdf2.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>

#include "online/crypto/Cipher.h"
#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {

Bytes Pbkdf2::HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                       int iterations, std::size_t length) {
    Cipher::EnsureProviders();
    if (iterations < 1 || length == 0 || length > INT_MAX || password.size() > INT_MAX ||
        salt.size() > INT_MAX)
        throw CryptoException("PBKDF2: invalid parameters");
    Bytes out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(),
                          static_cast<int>(length), out.data()) != 1) {
        ERR_clear_error();
        throw CryptoException("PBKDF2-HMAC-SHA1 failed");
    }
    return out;
}

}  // namespace VelaPlugin::Security
