/*
 * Draws bytes from OpenSSL; Hex writes each as two digits, high half first, so 0x3f becomes "3f".
 */
#include "server/RandomId.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace wcserver {

std::string RandomId::Bytes(std::size_t bytes) {
    std::string out(bytes, '\0');
    // Any result but 1 is a failure, and the zero-filled buffer must not pass as random.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("random generator failed");
    return out;
}

std::string RandomId::Hex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string raw = Bytes(bytes), out;
    for (unsigned char c : raw) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

}  // namespace wcserver
