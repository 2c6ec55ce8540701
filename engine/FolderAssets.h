#pragma once
// The game's built-in files in a folder of the file system (desktop runs,
// tests, tools). Links in the folder are followed like the files they name.

#include <filesystem>

#include "engine/AssetSource.h"

namespace engine {

class FolderAssets : public AssetSource {
public:
    explicit FolderAssets(std::filesystem::path root);

    std::optional<std::string> Read(const std::string& path) const override;
    bool Exists(const std::string& path) const override;
    std::vector<std::string> List(const std::string& folder) const override;
    const std::string& Name() const override { return name_; }

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
    std::string name_;
};

}  // namespace engine
