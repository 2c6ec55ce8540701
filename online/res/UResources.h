#pragma once
// UResources: the static face of the resource manager (ResManager), the one
// way the game loads resources by path. Every call goes to the single
// instance, created on first use.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "online/res/ResManager.h"

namespace VelaPlugin::Update {

class UResources {
public:
    UResources() = delete;

    static std::optional<std::filesystem::path> ReqFile(const std::string& path);
    static AssetPtr Load(const std::string& path);
    static AssetPtr Load(const std::string& path, const std::string& type);
    template <class T>
    static std::shared_ptr<const T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<const T>(Load(path));
    }
    static void LoadAsync(const std::string& path, ResManager::OnLoaded onDone);
    static void LoadAsync(const std::string& path, const std::string& type,
                          ResManager::OnLoaded onDone);
    static engine::WebRequestPtr LoadStreamingAsset(const std::string& path);
    static void LoadStreamingAssetAsync(const std::string& path, ResManager::OnStreamed onDone);
    static void ReqScene(const std::string& path);
    static void ReqSceneAsync(const std::string& path, ResManager::OnSceneReady onDone);
};

}  // namespace VelaPlugin::Update
