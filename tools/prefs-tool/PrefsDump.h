#pragma once
// The support view of a settings store: every entry with the preference
// layer it belongs to (CPrefs, SecurePrefs or plain) and its decoded value.
//
// Layers follow the key table of Prefs. SecurePrefs keys are MD5 digests;
// they are named by matching the digests of every name of the table,
// per-level families included. Entries outside the table are tried as
// CPrefs values, and digest-shaped ones as SecurePrefs values. Credentials
// and tokens (the table's secret keys, names that speak of passwords,
// tokens or secrets, members of such names inside JSON texts, SecurePrefs
// values of unknown keys) are shown masked, never in the clear.
//
// Decoding needs the key records and salts of the game data, so the assets
// root must be set first; a broken record throws CryptoException.

#include <map>
#include <string>
#include <vector>

#include "engine/SettingsStore.h"

namespace prefstool {

class PrefsDump {
public:
    struct Row {
        std::string layer;     // "CPrefs", "CPrefs (unencrypted)", "SecurePrefs", "plain"
        std::string name;      // the key name, "?" when a digest is not known
        std::string storeKey;  // the settings-store key when it differs from the name
        std::string type;
        std::string value;  // displayable, masked where needed
    };

    static constexpr const char* MASK = "********";

    static std::vector<Row> Decode(
        const std::map<std::string, engine::SettingsStore::Value>& entries);
    // One aligned line per row.
    static std::string Format(const std::vector<Row>& rows);
};

}  // namespace prefstool
