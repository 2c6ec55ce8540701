/*
 * Loads the named record, accepting only an 8-byte key and IV.
 */
#include "online/crypto/DESKey.h"

namespace VelaPlugin::Security {

KeyRecord DESKey::Record(std::string_view keyName) {
    return KeyRecord::Load(keyName, {8}, 8);
}

}  // namespace VelaPlugin::Security
