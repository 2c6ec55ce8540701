#pragma once
// The AES key records of the game data: a key text of 16, 24 or 32 bytes
// and a 16-byte IV text each, used as their UTF-8 bytes. A record is looked
// up by name; the default one is "AESKey". The record is read again on
// every call. A missing record or a key or IV of the wrong length throws a
// CryptoException naming the record (and logs it).

#include <string>
#include <string_view>

#include "online/crypto/KeyRecord.h"

namespace VelaPlugin::Security {

class AESKey {
public:
    AESKey() = delete;

    static constexpr const char* DEFAULT_NAME = "AESKey";

    // Key and IV of one record, read together.
    static KeyRecord Record(std::string_view keyName = DEFAULT_NAME);
    static std::string Key(std::string_view keyName) { return Record(keyName).Key(); }
    static std::string IV(std::string_view keyName) { return Record(keyName).IV(); }
    static std::string DefaultKey() { return Key(DEFAULT_NAME); }
    static std::string DefaultIV() { return IV(DEFAULT_NAME); }
};

}  // namespace VelaPlugin::Security
