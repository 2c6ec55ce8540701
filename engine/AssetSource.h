#pragma once
// A read-only tree of the game's built-in files, addressed by relative
// "/"-separated paths such as "levels/World_0/SubWorld_0/Level_0.json" or
// "fonts/DejaVuSans.ttf". On desktop it is a folder or a zip archive; on
// Android the archive the app ships in. Every reader of built-in data
// (levels, key records, configuration, sounds, images, fonts, the resource
// manager's built-ins) goes through the one installed in
// engine::Resources, which refuses paths that could leave the tree before
// they reach a source. Implementations are safe to call from any thread.

#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetSource {
public:
    virtual ~AssetSource() = default;

    // The whole file, or nullopt when there is none or it cannot be read.
    virtual std::optional<std::string> Read(const std::string& path) const = 0;
    // Whether a file (not a folder) exists at `path`.
    virtual bool Exists(const std::string& path) const = 0;
    // Names of the files directly inside `folder` ("" for the top), sorted.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
    // What it reads from, for messages ("folder build/assets").
    virtual const std::string& Name() const = 0;
};

}  // namespace engine
