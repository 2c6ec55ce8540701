// configtool: writes the packaged client configuration "Config.json" from
// its readable source, and reads it back for support.
//
//   configtool encrypt [--assets DIR] SOURCE TARGET
//       SOURCE must be a JSON object; TARGET gets the Base64 DES text of
//       its compact form under the game data's "DESKey" record.
//   configtool decrypt [--assets DIR] FILE
//       prints the plaintext of an encrypted file.
//
// --assets names the game data folder holding keys/DESKey.json (default
// "assets"). Exit codes: 0 done, 1 failure (named on stderr), 2 bad usage.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "json/JObject.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DESUtil.h"

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Security::CryptoException;
using VelaPlugin::Security::DESUtil;

namespace {

int Usage() {
    std::cerr << "usage: configtool encrypt [--assets DIR] SOURCE TARGET\n"
                 "       configtool decrypt [--assets DIR] FILE\n";
    return 2;
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Writes through a temporary file renamed into place, so a build stopped
// half-way never leaves a torn file.
bool WriteFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path assets = "assets";
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--assets") {
            if (++i >= args.size()) return Usage();
            assets = args[i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.empty()) return Usage();
    const std::string& command = positional[0];
    bool encrypt = command == "encrypt" && positional.size() == 3;
    bool decrypt = command == "decrypt" && positional.size() == 2;
    if (!encrypt && !decrypt) return Usage();

    engine::Log::SetStderr(false);
    engine::Resources::SetAssetsRoot(assets);
    std::string text;
    if (!ReadFile(positional[1], text)) {
        std::cerr << "configtool: cannot read " << positional[1] << "\n";
        return 1;
    }
    try {
        if (encrypt) {
            auto obj = JObject::OptParse(text, nullptr);
            if (!obj) {
                std::cerr << "configtool: " << positional[1] << " is not a JSON object\n";
                return 1;
            }
            if (!WriteFile(positional[2], DESUtil::DefaultEncrypt(obj->ToString()))) {
                std::cerr << "configtool: cannot write " << positional[2] << "\n";
                return 1;
            }
        } else {
            std::cout << DESUtil::DefaultDecrypt(text) << "\n";
        }
    } catch (const CryptoException& e) {
        // The message names the record or the cipher, never key material.
        std::cerr << "configtool: " << positional[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
