/*
 * Encodes and decodes Base64 through OpenSSL's block functions, adding the checks those leave out.
 * Decode is TryDecode with an empty result turned into an exception, so both accept exactly the
 * same texts.
 */
#include "online/crypto/Base64.h"

#include <openssl/evp.h>

#include <climits>

#include "online/crypto/CryptoException.h"

namespace VelaPlugin::Security {
namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    // Each 3 bytes become 4 characters, so this bound keeps the encoded length within the int that
    // EVP_EncodeBlock returns.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX / 4) * 3)
        throw CryptoException("Base64: input too large");
    if (bytes.empty()) return {};
    // The extra byte holds the NUL that EVP_EncodeBlock writes: 4 input bytes need 8 + 1. The
    // resize below drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Bytes> Base64::TryDecode(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > INT_MAX) return std::nullopt;
    if (text.empty()) return Bytes{};

    // EVP_DecodeBlock skips white space and counts padding as zero bytes, so
    // the layout is checked here and the padding bytes dropped afterwards.
    std::size_t padding = 0;
    // The text has at least 4 characters here, so looking at the last two stays in range.
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (!InAlphabet(text[i])) return std::nullopt;
    }

    Bytes out(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) != out.size()) return std::nullopt;
    // "TQ==" decodes to 3 bytes with padding 2, which leaves the single byte 0x4D.
    out.resize(out.size() - padding);
    return out;
}

Bytes Base64::Decode(std::string_view text) {
    auto bytes = TryDecode(text);
    if (!bytes) throw CryptoException("Base64: the text is not valid Base64");
    // The explicit move is needed because *bytes is not itself a local variable and would
    // otherwise be copied.
    return std::move(*bytes);
}

}  // namespace VelaPlugin::Security
