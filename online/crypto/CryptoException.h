#pragma once
// The error of the security utilities: a key or IV of a length the cipher
// does not accept, text that is not Base64, a failed decryption, a missing
// or malformed key record, a missing OpenSSL provider. Messages name the
// record or the cipher but never contain key material or plain text.

#include <stdexcept>

namespace VelaPlugin::Security {

class CryptoException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace VelaPlugin::Security
