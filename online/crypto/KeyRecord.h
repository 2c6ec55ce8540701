#pragma once
// A key record of the game data: a JSON object {"key": "...", "iv": "..."}
// stored as keys/<name>.json under the assets root and looked up by its
// name. Loading checks that both texts have lengths the cipher accepts; any
// problem (a missing file, a malformed record, a wrong length) is logged and
// thrown as a CryptoException whose message names the record but not its
// contents. Nothing is cached: every Load reads the record again.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace VelaPlugin::Security {

class KeyRecord {
public:
    static KeyRecord Load(std::string_view name, std::initializer_list<std::size_t> keyLengths,
                          std::size_t ivLength);

    const std::string& Key() const { return key_; }
    const std::string& IV() const { return iv_; }

private:
    KeyRecord(std::string key, std::string iv) : key_(std::move(key)), iv_(std::move(iv)) {}

    std::string key_;
    std::string iv_;
};

}  // namespace VelaPlugin::Security
