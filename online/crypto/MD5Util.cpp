/*
 * Computes MD5 through OpenSSL's EVP interface, in one call for data in memory and in chunks for
 * files, and formats both results with Hex. Both ways take the algorithm from Digest(), which
 * fetches it once per process.
 */
#include "online/crypto/MD5Util.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include <system_error>

#include "online/crypto/Cipher.h"
#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {
namespace fs = std::filesystem;

namespace {

// The fetched digest, shared by every call for the life of the process.
struct Md5 {
    // A failed fetch leaves entries in OpenSSL's error queue, which are cleared so that later
    // calls do not find them; the failure itself shows as a null md.
    Md5() : md(EVP_MD_fetch(nullptr, "MD5", nullptr)) { ERR_clear_error(); }
    ~Md5() { EVP_MD_free(md); }
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    EVP_MD* md;
};

const EVP_MD* Digest() {
    // Must come before the static below, whose only fetch happens on the first pass. A null result
    // is kept too, so each later call throws again.
    Cipher::EnsureProviders();
    static const Md5 md5;
    if (md5.md == nullptr) throw CryptoException("MD5 is not available from OpenSSL");
    return md5.md;
}

using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string Hex(const unsigned char* digest, unsigned length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(2 * length, '0');
    for (unsigned i = 0; i < length; ++i) {
        // The high half comes first: a byte 0x3C at index 1 puts '3' at position 2 and 'c' at
        // position 3.
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    return out;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string MD5Util::GetMD5(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, Digest(), nullptr) != 1) {
        ERR_clear_error();
        throw CryptoException("MD5 failed");
    }
    return Hex(digest, length);
}

std::string MD5Util::GetMD5(std::string_view text) {
    return GetMD5(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string MD5Util::GetMD5ForFile(const fs::path& filePath) {
    const EVP_MD* md = Digest();
    std::error_code ec;
    // Opening a directory as a stream can succeed, so it is refused here. With ec the check does
    // not throw, and a missing path goes on to fail at the open.
    if (fs::is_directory(filePath, ec)) {
        throw fs::filesystem_error("cannot read the file", filePath,
                                   std::make_error_code(std::errc::is_a_directory));
    }
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        // Streams need not set errno, and a zero code would read as success, hence the fallback.
        throw fs::filesystem_error(
            "cannot open the file", filePath,
            std::error_code(errno != 0 ? errno : ENOENT, std::generic_category()));
    }
    Context ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1)
        throw CryptoException("MD5 failed");
    std::array<char, 64 * 1024> buffer;
    // The last read usually comes up short and sets the fail state, yet its bytes count, so
    // gcount() decides. A file of 100,000 bytes arrives as 65,536 and 34,464; an empty one adds
    // nothing and gives the digest of no data.
    while (in) {
        in.read(buffer.data(), buffer.size());
        if (in.gcount() > 0 &&
            EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(in.gcount())) != 1)
            throw CryptoException("MD5 failed");
    }
    // End of file also sets the fail bit, so only bad() marks a real read error.
    if (in.bad()) {
        throw fs::filesystem_error("cannot read the file", filePath,
                                   std::error_code(EIO, std::generic_category()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) throw CryptoException("MD5 failed");
    return Hex(digest, length);
}

bool MD5Util::EqualIgnoreCase(std::string_view thiz, std::string_view other) {
    if (thiz.size() != other.size()) return false;
    for (std::size_t i = 0; i < thiz.size(); ++i) {
        if (Lower(thiz[i]) != Lower(other[i])) return false;
    }
    return true;
}

}  // namespace VelaPlugin::Security
