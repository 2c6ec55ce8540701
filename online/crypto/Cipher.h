#pragma once
// A block cipher in CBC mode over OpenSSL 3 (EVP): single DES (from the
// legacy provider) or AES with a 128-, 192- or 256-bit key chosen by the key
// length, with PKCS#7 padding or none. The object holds the key and IV
// (wiped on destruction) and builds a fresh OpenSSL context per call, so one
// object may be used from several threads at once.
//
// The OpenSSL providers are loaded once per process: "default" always, and
// "legacy" for DES; a missing provider is a CryptoException saying so.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "online/crypto/Bytes.h"

struct evp_cipher_st;  // OpenSSL's EVP_CIPHER

namespace VelaPlugin::Security {

class Cipher {
public:
    enum class Algorithm { Des, Aes };
    enum class Padding { Pkcs7, None };

    // Throws CryptoException when the key or IV length does not suit the
    // algorithm (DES: 8 and 8; AES: 16, 24 or 32 and 16) or the algorithm is
    // not available.
    Cipher(Algorithm algorithm, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
           Padding padding);
    Cipher(Algorithm algorithm, std::string_view key, std::string_view iv, Padding padding);
    ~Cipher();
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    // Without padding the input must be a whole number of blocks. Decrypt
    // throws CryptoException for data that is not a whole number of blocks
    // or, with PKCS#7, whose padding does not check (a wrong key, corrupted
    // data).
    Bytes Encrypt(std::span<const std::uint8_t> plain) const;
    Bytes Decrypt(std::span<const std::uint8_t> data) const;

    std::size_t BlockSize() const { return algorithm_ == Algorithm::Des ? 8 : 16; }

    // Loads the default provider (and tries the legacy one); throws when the
    // default provider cannot be loaded. Every entry point calls it first.
    static void EnsureProviders();

private:
    Bytes Run(bool encrypt, std::span<const std::uint8_t> input) const;
    const char* Name() const { return algorithm_ == Algorithm::Des ? "DES" : "AES"; }

    Algorithm algorithm_;
    Padding padding_;
    const evp_cipher_st* evpCipher_;  // owned by a process-wide cache
    Bytes key_;
    Bytes iv_;
};

}  // namespace VelaPlugin::Security
