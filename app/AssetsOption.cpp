/*
 * Turns a path into an open asset source and checks it before handing it out. The form of the path
 * picks the reader: the package prefix, a folder or a regular file. Whichever reader was made, the
 * same required files are then looked up and read through it, and the first failure ends the call
 * with null and a message.
 */
#include "app/AssetsOption.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/FolderAssets.h"
#include "platform/assets/ZipAssets.h"

namespace app {
namespace fs = std::filesystem;

const char* const AssetsOption::PACKAGED = "package:";

// The null at the end stops the loop in Open, so new entries go before it.
const char* const AssetsOption::REQUIRED[] = {
    "Config.json",
    "keys/DESKey.json",
    "keys/AESKey.json",
    "keys/PrefsSalt.json",
    "levels/World_0/SubWorld_0/Level_0.json",
    "fonts/DejaVuSans.ttf",
    nullptr,
};

std::shared_ptr<const engine::AssetSource> AssetsOption::Open(const std::string& path,
                                                              std::string& error) {
    std::error_code ec;
    std::shared_ptr<const engine::AssetSource> source;
    // A path shorter than the prefix compares unequal and is looked up on disk. From
    // "package:game.zip" the name handed on is "game.zip".
    const bool packaged = path.compare(0, std::strlen(PACKAGED), PACKAGED) == 0;
    // A failed lookup does not throw: a missing path is neither a folder nor a regular file and
    // ends in the last branch.
    const fs::file_status status = packaged ? fs::file_status{} : fs::status(path, ec);
    if (packaged) {
        // An archive reached through SDL's file access: on Android one
        // stored in the app's package.
        std::string why;
        source = platform::ZipAssets::OpenWithSdl(path.substr(std::strlen(PACKAGED)), why);
        if (!source) {
            error = "cannot open the packaged assets archive " + path + ": " + why;
            return nullptr;
        }
    } else if (fs::is_directory(status)) {
        // A folder that cannot be listed cannot be read either.
        fs::directory_iterator probe(path, ec);
        if (ec) {
            error = "cannot read the assets folder " + path + ": " + ec.message();
            return nullptr;
        }
        source = std::make_shared<engine::FolderAssets>(path);
    } else if (fs::is_regular_file(status)) {
        std::string why;
        source = platform::ZipAssets::Open(path, why);
        if (!source) {
            error = "cannot open the assets archive " + path + ": " + why;
            return nullptr;
        }
    } else {
        error = "the assets " + path + " do not exist (a folder or a .zip archive)";
        return nullptr;
    }
    for (const char* const* file = REQUIRED; *file; ++file) {
        if (!source->Exists(*file)) {
            error = path + " is not the game's assets: it has no " + *file;
            return nullptr;
        }
        if (!source->Read(*file)) {
            error = "the assets " + path + " are damaged: " + *file + " cannot be read";
            return nullptr;
        }
    }
    return source;
}

}  // namespace app
