/*
 * Forwards static calls to the manager that ResManager::Ins finds or creates, asking for it anew
 * on each call so that no pointer is kept across the manager's destruction. The overloads without
 * a type pass an empty one, which matches any extension.
 */
#include "online/res/UResources.h"

#include <utility>

namespace VelaPlugin::Update {

// Without an engine there is no manager: loads yield nothing and callbacks
// are answered at once with nothing.

std::optional<std::filesystem::path> UResources::ReqFile(const std::string& path) {
    // The argument is matched as a bare file name; "UI/Shop" is not turned into "UI_!_Shop" here.
    ResManager* m = ResManager::Ins();
    return m ? m->ReqFile(path) : std::nullopt;
}

AssetPtr UResources::Load(const std::string& path) {
    return Load(path, "");
}

AssetPtr UResources::Load(const std::string& path, const std::string& type) {
    ResManager* m = ResManager::Ins();
    return m ? m->Load(path, type) : nullptr;
}

void UResources::LoadAsync(const std::string& path, ResManager::OnLoaded onDone) {
    LoadAsync(path, "", std::move(onDone));
}

void UResources::LoadAsync(const std::string& path, const std::string& type,
                           ResManager::OnLoaded onDone) {
    // onDone is moved only in the branch that has a manager, so it is still intact for the direct
    // answer below.
    if (ResManager* m = ResManager::Ins())
        m->LoadAsync(path, type, std::move(onDone));
    else if (onDone)
        onDone(nullptr);
}

// Null here means no engine; a missing file comes back as a finished transfer with an error text.
engine::WebRequestPtr UResources::LoadStreamingAsset(const std::string& path) {
    ResManager* m = ResManager::Ins();
    return m ? m->LoadStreamingAsset(path) : nullptr;
}

void UResources::LoadStreamingAssetAsync(const std::string& path, ResManager::OnStreamed onDone) {
    if (ResManager* m = ResManager::Ins())
        m->LoadStreamingAssetAsync(path, std::move(onDone));
    else if (onDone)
        onDone(nullptr);
}

void UResources::ReqScene(const std::string& path) {
    if (ResManager* m = ResManager::Ins()) m->ReqScene(path);
}

void UResources::ReqSceneAsync(const std::string& path, ResManager::OnSceneReady onDone) {
    if (ResManager* m = ResManager::Ins())
        m->ReqSceneAsync(path, std::move(onDone));
    else if (onDone)
        onDone(false);
}

}  // namespace VelaPlugin::Update
