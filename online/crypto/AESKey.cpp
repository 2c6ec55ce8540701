/*
 * Loads AES key records, giving KeyRecord the accepted key and IV lengths.
 */
#include "online/crypto/AESKey.h"

namespace VelaPlugin::Security {

KeyRecord AESKey::Record(std::string_view keyName) {
    return KeyRecord::Load(keyName, {16, 24, 32}, 16);
}

}  // namespace VelaPlugin::Security
