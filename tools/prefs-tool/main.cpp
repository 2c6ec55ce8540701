// prefs-tool: support views of a player's settings store.
//
//   prefs-tool dump --data-dir DIR [--assets DIR]
//
// Prints every entry of DIR/settings.store with its preference layer and
// decoded value; credentials and tokens are masked. The store file is only
// read, never written or moved. --assets names the game data folder with
// the key records and salts (default: the source tree's assets). Exit
// status 0 on success, 1 when the store or the key records cannot be read,
// 2 on a usage error.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "online/crypto/AESKey.h"
#include "services/prefs/CPrefs.h"
#include "tools/prefs-tool/PrefsDump.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreFile = "settings.store";

int Usage() {
    std::fprintf(stderr,
                 "usage: prefs-tool dump --data-dir DIR [--assets DIR]\n"
                 "  --data-dir DIR  the game's data directory (holds %s)\n"
                 "  --assets DIR    the game data folder (default %s)\n",
                 kStoreFile, PREFS_TOOL_ASSETS);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "dump") return Usage();
    fs::path dataDir;
    fs::path assets = PREFS_TOOL_ASSETS;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            return Usage();
        }
    }
    if (dataDir.empty()) return Usage();

    fs::path file = dataDir / kStoreFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "prefs-tool: cannot read " << file.string() << "\n";
        return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::map<std::string, engine::SettingsStore::Value> entries;
    std::string error;
    if (!engine::SettingsStore::Parse(bytes.str(), entries, error)) {
        std::cerr << "prefs-tool: " << file.string() << " is not a valid settings store: " << error
                  << "\n";
        return 1;
    }

    engine::Resources::SetAssetsRoot(assets);
    try {
        CPrefs::salt();
        VelaPlugin::Security::AESKey::Record();
        auto rows = prefstool::PrefsDump::Decode(entries);
        std::cout << entries.size() << " entries in " << file.string() << "\n"
                  << prefstool::PrefsDump::Format(rows);
    } catch (const std::exception& e) {
        std::cerr << "prefs-tool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
