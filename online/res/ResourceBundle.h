#pragma once
// A resource bundle: a zip archive, opened from memory through libzip,
// whose entries are resources named by file name. A resource is looked up
// by the name without extension ("Shop" finds "Shop.json"), optionally of
// one type (the extension, ".json"). Entries ending in ".scene" are scenes.
// Opening fails (null) for bytes that are not a zip archive.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/res/Asset.h"

struct zip;

namespace VelaPlugin::Update {

class ResourceBundle {
public:
    static constexpr const char* SCENE_EXTENSION = ".scene";

    static std::unique_ptr<ResourceBundle> Open(std::vector<uint8_t> bytes);
    ~ResourceBundle();
    ResourceBundle(const ResourceBundle&) = delete;
    ResourceBundle& operator=(const ResourceBundle&) = delete;

    // The first entry (in archive order) whose name without extension is
    // `name` and whose extension is `type` (any when empty); null if none or
    // unreadable.
    AssetPtr Load(const std::string& name, const std::string& type = "") const;
    // Names without extension of the scene entries.
    std::vector<std::string> SceneNames() const;

private:
    ResourceBundle(std::vector<uint8_t> bytes, zip* archive);
    std::vector<uint8_t> bytes_;  // libzip reads from this buffer
    zip* archive_;
};

}  // namespace VelaPlugin::Update
