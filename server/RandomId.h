#pragma once
// RandomId: unguessable identifiers (order ids, open ids, tokens, salts)
// from OpenSSL's random generator.

#include <cstddef>
#include <string>

namespace wcserver {

class RandomId {
public:
    RandomId() = delete;
    // `bytes` random bytes as lower-case hexadecimal (twice as many digits).
    static std::string Hex(std::size_t bytes);
    // `bytes` raw random bytes.
    static std::string Bytes(std::size_t bytes);
};

}  // namespace wcserver
