#pragma once
// Where the game finds its built-in data and keeps its persistent files.
//
// Built-in data comes from one asset source (a folder or an archive, see
// AssetSource), a folder "assets" in the working directory until the app
// installs another. Files are looked up by a relative, "/"-separated path
// such as "keys/DESKey.json"; paths that could leave the tree (absolute
// paths, "..", backslashes) are refused. The data directory is the
// persistent per-installation folder (settings store, downloads); empty
// until the app sets it. The patch-aware loader sits on top of this.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AssetSource.h"

namespace engine {

class Resources {
public:
    Resources() = delete;

    // Installs the asset source (null: the default folder "assets").
    static void SetAssets(std::shared_ptr<const AssetSource> source);
    // Shorthand for a folder source.
    static void SetAssetsRoot(std::filesystem::path root);
    static std::shared_ptr<const AssetSource> Assets();
    // The source's name for messages ("folder assets", "archive game.zip").
    static std::string AssetsName();
    // Bumped by every SetAssets: caches of what the assets decode to
    // compare it to notice a new source.
    static uint64_t AssetsGeneration();

    // The whole file as bytes, or nullopt when the path is refused, the file
    // does not exist or cannot be read. A refused path is logged.
    static std::optional<std::string> ReadText(std::string_view relativePath);
    static bool Exists(std::string_view relativePath);
    // File names directly inside a folder of the assets, sorted.
    static std::vector<std::string> List(std::string_view relativeFolder);
    // The path in the form sources expect ("a/./b//c" -> "a/b/c"), or
    // nullopt when it could leave the tree.
    static std::optional<std::string> Normalise(std::string_view relativePath);

    static void SetDataDir(std::filesystem::path dir);
    static const std::filesystem::path& DataDir();
};

}  // namespace engine
