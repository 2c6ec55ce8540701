/*
 * Runs DES or AES in CBC mode through OpenSSL's EVP interface. The constructor loads the
 * providers, checks the key and IV lengths and picks an algorithm from process-wide statics;
 * Encrypt and Decrypt then share Run, which differs only by a flag. Run changes no member, and
 * each call starts again from the stored IV, so calls do not chain into one another.
 */
#include "online/crypto/Cipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <climits>
#include <memory>
#include <string>

#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {
namespace {

// Holds both provider handles for the life of the process; nothing unloads them. Loading a
// provider explicitly turns off OpenSSL's automatic loading of the default one, so the default has
// to be loaded by name as well.
struct Providers {
    Providers()
        : standard(OSSL_PROVIDER_load(nullptr, "default")),
          legacy(OSSL_PROVIDER_load(nullptr, "legacy")) {
        // A missing legacy module leaves an error on the queue; it is
        // reported when DES is asked for, not to unrelated callers.
        ERR_clear_error();
    }
    OSSL_PROVIDER* standard;
    OSSL_PROVIDER* legacy;
};

// The local static makes the load happen once, even when several threads arrive together. A failed
// load is therefore not retried.
const Providers& LoadedProviders() {
    static const Providers providers;
    return providers;
}

// Fetched algorithms, kept for the life of the process.
struct Fetched {
    // A failed fetch leaves the pointer null, and DesCbc or AesCbc turns that into an exception.
    explicit Fetched(const char* name) : cipher(EVP_CIPHER_fetch(nullptr, name, nullptr)) {
        ERR_clear_error();
    }
    ~Fetched() { EVP_CIPHER_free(cipher); }
    Fetched(const Fetched&) = delete;
    Fetched& operator=(const Fetched&) = delete;
    EVP_CIPHER* cipher;
};

const EVP_CIPHER* DesCbc() {
    // Tested before the static below is built, so DES-CBC is not fetched without its provider.
    if (LoadedProviders().legacy == nullptr) {
        throw CryptoException(
            "DES is not available: the OpenSSL legacy provider could not be loaded (is "
            "ossl-modules/legacy.so installed, or OPENSSL_MODULES set?)");
    }
    static const Fetched des("DES-CBC");
    if (des.cipher == nullptr)
        throw CryptoException("DES is not available: the legacy provider has no DES-CBC");
    return des.cipher;
}

// Any length other than 16 or 24 selects AES-256, so the caller must have checked the length. The
// first call fetches all three sizes.
const EVP_CIPHER* AesCbc(std::size_t keyLength) {
    static const Fetched aes128("AES-128-CBC");
    static const Fetched aes192("AES-192-CBC");
    static const Fetched aes256("AES-256-CBC");
    const EVP_CIPHER* c = keyLength == 16   ? aes128.cipher
                          : keyLength == 24 ? aes192.cipher
                                            : aes256.cipher;
    if (c == nullptr) throw CryptoException("AES-CBC is not available from OpenSSL");
    return c;
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Only the default provider is required here; a null legacy handle matters once DES is chosen.
void Cipher::EnsureProviders() {
    if (LoadedProviders().standard == nullptr)
        throw CryptoException("the OpenSSL default provider could not be loaded");
}

Cipher::Cipher(Algorithm algorithm, std::span<const std::uint8_t> key,
               std::span<const std::uint8_t> iv, Padding padding)
    : algorithm_(algorithm), padding_(padding), evpCipher_(nullptr) {
    // Must run before AesCbc, which fetches without loading the providers itself.
    EnsureProviders();
    if (algorithm == Algorithm::Des) {
        if (key.size() != 8)
            throw CryptoException("DES key must be 8 bytes long, got " +
                                  std::to_string(key.size()));
        if (iv.size() != 8)
            throw CryptoException("DES IV must be 8 bytes long, got " + std::to_string(iv.size()));
        evpCipher_ = DesCbc();
    } else {
        if (key.size() != 16 && key.size() != 24 && key.size() != 32)
            throw CryptoException("AES key must be 16, 24 or 32 bytes long, got " +
                                  std::to_string(key.size()));
        if (iv.size() != 16)
            throw CryptoException("AES IV must be 16 bytes long, got " + std::to_string(iv.size()));
        evpCipher_ = AesCbc(key.size());
    }
    // Copies the bytes, so the caller's buffers need not outlive the object. The destructor wipes
    // only these copies.
    key_.assign(key.begin(), key.end());
    iv_.assign(iv.begin(), iv.end());
}

Cipher::Cipher(Algorithm algorithm, std::string_view key, std::string_view iv, Padding padding)
    : Cipher(algorithm, AsBytes(key), AsBytes(iv), padding) {}

Cipher::~Cipher() {
    // A plain memset of memory about to be freed may be optimised away; OPENSSL_cleanse is not.
    if (!key_.empty()) OPENSSL_cleanse(key_.data(), key_.size());
    if (!iv_.empty()) OPENSSL_cleanse(iv_.data(), iv_.size());
}

Bytes Cipher::Encrypt(std::span<const std::uint8_t> plain) const {
    return Run(true, plain);
}

Bytes Cipher::Decrypt(std::span<const std::uint8_t> data) const {
    return Run(false, data);
}

Bytes Cipher::Run(bool encrypt, std::span<const std::uint8_t> input) const {
    const std::size_t block = BlockSize();
    // Leaving room for one block keeps both the int cast of the input size and the total output
    // length in range.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - block)
        throw CryptoException(std::string(Name()) + ": input too large");
    // Encrypting with PKCS#7 is the one case that takes a partial block, since the padding
    // completes it.
    if ((!encrypt || padding_ == Padding::None) && input.size() % block != 0) {
        throw CryptoException(std::string(Name()) + (encrypt ? " encryption" : " decryption") +
                              " failed: the data is not a whole number of " +
                              std::to_string(block) + "-byte blocks");
    }
    // Empty input passes the whole-block test, but PKCS#7 ciphertext holds at least one block of
    // padding.
    if (!encrypt && padding_ == Padding::Pkcs7 && input.empty())
        throw CryptoException(std::string(Name()) + " decryption failed: no data");

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // Returns the exception for the call site to throw, after emptying OpenSSL's error queue so
    // that later callers do not see this failure.
    auto fail = [&](const char* what) {
        ERR_clear_error();
        return CryptoException(std::string(Name()) + (encrypt ? " encryption" : " decryption") +
                               " failed: " + what);
    };
    if (!ctx) throw fail("out of memory");
    if (EVP_CipherInit_ex2(ctx.get(), evpCipher_, key_.data(), iv_.data(), encrypt ? 1 : 0,
                           nullptr) != 1)
        throw fail("cannot set up the cipher");
    // Padding is on by default in a new context, so it has to be switched off for Padding::None.
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding_ == Padding::Pkcs7 ? 1 : 0);

    // PKCS#7 adds up to a full block: 16 bytes of AES input give 32 bytes of output.
    Bytes out(input.size() + block);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1)
        throw fail("cipher error");
    // With PKCS#7, decryption holds back the last block until this call, which checks and removes
    // its padding. The output continues after the bytes already written.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        throw fail(encrypt ? "cipher error" : "bad padding (wrong key or corrupted data)");
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace VelaPlugin::Security
