#pragma once
// ClientConfigError: the packaged configuration cannot be used (missing,
// not Base64, not decryptable with the DES record). The message names the
// file and the cause, never key material or plaintext.

#include <stdexcept>

namespace VelaPlugin {

class ClientConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace VelaPlugin
