#pragma once
// Where the game finds its built-in data and keeps its persistent files.
//
// The assets root is the game data folder ("assets" in the working directory
// until the app sets it); ReadText looks files up below it by a relative,
// "/"-separated path such as "keys/DESKey.json". Paths that could leave the
// root (absolute paths, ".." components) are refused. The data directory is
// the persistent per-installation folder (settings store, downloads); empty
// until the app sets it. The patch-aware loader sits on top of this.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    Resources() = delete;

    static void SetAssetsRoot(std::filesystem::path root);
    static const std::filesystem::path& AssetsRoot();

    // The whole file as bytes, or nullopt when the path is refused, the file
    // does not exist or cannot be read. A refused path is logged.
    static std::optional<std::string> ReadText(std::string_view relativePath);

    static void SetDataDir(std::filesystem::path dir);
    static const std::filesystem::path& DataDir();
};

}  // namespace engine
