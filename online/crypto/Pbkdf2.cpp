#include "online/crypto/Pbkdf2.h"

// The low-level SHA-1 functions are deprecated in OpenSSL 3 in favour of EVP,
// but EVP offers no way to reuse a keyed HMAC state without a heap copy per
// step, which costs more than the hashing itself (PBKDF2 runs two
// compressions per iteration). The block function is the same OpenSSL code
// (SHA-NI or AVX where the processor has them).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <climits>

#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {
namespace {

constexpr std::size_t kBlock = SHA_CBLOCK;          // 64
constexpr std::size_t kDigest = SHA_DIGEST_LENGTH;  // 20

using Digest = std::array<std::uint8_t, kDigest>;

void PutBigEndian32(std::uint8_t* out, std::uint32_t v) {
    out[0] = static_cast<std::uint8_t>(v >> 24);
    out[1] = static_cast<std::uint8_t>(v >> 16);
    out[2] = static_cast<std::uint8_t>(v >> 8);
    out[3] = static_cast<std::uint8_t>(v);
}

void StateDigest(const SHA_CTX& c, std::uint8_t* out) {
    PutBigEndian32(out, c.h0);
    PutBigEndian32(out + 4, c.h1);
    PutBigEndian32(out + 8, c.h2);
    PutBigEndian32(out + 12, c.h3);
    PutBigEndian32(out + 16, c.h4);
}

// HMAC-SHA1 with the key's inner and outer pad already hashed, so that one
// message costs only the blocks of the message itself.
class KeyedHmac {
public:
    explicit KeyedHmac(std::string_view password) {
        std::array<std::uint8_t, kBlock> key{};
        if (password.size() > kBlock) {
            SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                 key.data());
        } else {
            std::copy(password.begin(), password.end(), key.begin());
        }
        std::array<std::uint8_t, kBlock> pad;
        for (std::size_t i = 0; i < kBlock; ++i)
            pad[i] = key[i] ^ 0x36;
        SHA1_Init(&inner_);
        SHA1_Update(&inner_, pad.data(), kBlock);
        for (std::size_t i = 0; i < kBlock; ++i)
            pad[i] = key[i] ^ 0x5c;
        SHA1_Init(&outer_);
        SHA1_Update(&outer_, pad.data(), kBlock);
        std::fill(key.begin(), key.end(), std::uint8_t{0});
        std::fill(pad.begin(), pad.end(), std::uint8_t{0});

        // A 20-byte message after the 64-byte pad is one final block: the
        // message, the 0x80 end marker, zeros and the bit length 84 * 8.
        block_.fill(0);
        block_[kDigest] = 0x80;
        PutBigEndian32(block_.data() + kBlock - 4, (kBlock + kDigest) * 8);
    }
    ~KeyedHmac() {
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
        OPENSSL_cleanse(block_.data(), block_.size());
    }
    KeyedHmac(const KeyedHmac&) = delete;
    KeyedHmac& operator=(const KeyedHmac&) = delete;

    // Any message, through the ordinary padding.
    Digest Mac(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) const {
        SHA_CTX c = inner_;
        SHA1_Update(&c, a.data(), a.size());
        SHA1_Update(&c, b.data(), b.size());
        Digest innerDigest;
        SHA1_Final(innerDigest.data(), &c);
        c = outer_;
        SHA1_Update(&c, innerDigest.data(), kDigest);
        Digest out;
        SHA1_Final(out.data(), &c);
        OPENSSL_cleanse(&c, sizeof c);
        return out;
    }

    // A 20-byte message (the previous PBKDF2 step), in place: two block
    // compressions and no buffering.
    void MacDigest(Digest& u) {
        std::copy(u.begin(), u.end(), block_.begin());
        SHA_CTX c = inner_;
        SHA1_Transform(&c, block_.data());
        StateDigest(c, block_.data());
        c = outer_;
        SHA1_Transform(&c, block_.data());
        StateDigest(c, u.data());
    }

private:
    SHA_CTX inner_;
    SHA_CTX outer_;
    std::array<std::uint8_t, kBlock> block_;
};

}  // namespace

Bytes Pbkdf2::HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                       int iterations, std::size_t length) {
    if (iterations < 1 || length == 0 || length > INT_MAX || password.size() > INT_MAX ||
        salt.size() > INT_MAX)
        throw CryptoException("PBKDF2: invalid parameters");
    KeyedHmac hmac(password);
    Bytes out(length);
    std::size_t at = 0;
    for (std::uint32_t blockIndex = 1; at < length; ++blockIndex) {
        // T_i = U_1 ^ ... ^ U_c with U_1 = HMAC(salt || INT(i)) and
        // U_j = HMAC(U_{j-1}).
        std::array<std::uint8_t, 4> index;
        PutBigEndian32(index.data(), blockIndex);
        Digest u = hmac.Mac(salt, index);
        Digest t = u;
        for (int j = 1; j < iterations; ++j) {
            hmac.MacDigest(u);
            for (std::size_t k = 0; k < kDigest; ++k)
                t[k] ^= u[k];
        }
        std::size_t n = std::min(kDigest, length - at);
        std::copy_n(t.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at));
        at += n;
        OPENSSL_cleanse(u.data(), u.size());
        OPENSSL_cleanse(t.data(), t.size());
    }
    return out;
}

}  // namespace VelaPlugin::Security
