#pragma once
// ResManager loads resources by path, preferring a file downloaded by the
// patch updater over the built-in resource. A resource path "UI/Shop" is
// served from the downloaded file "UI_!_Shop" when there is one: a resource
// bundle holding the resource under "Shop"; otherwise from the asset source
// of engine::Resources (the file "UI/Shop" itself, or the first
// "UI/Shop.<ext>" in name order). A resource `type` is a file
// extension (".json"); empty means any.
//
// Resources read from bundles are cached by path until one frame after the
// next scene load. Asynchronous loads finish in later frames (one step per
// frame: open the bundle, then read the resource); concurrent requests for
// one path share a single load and are answered in call order. Scene
// bundles are downloaded files holding a "<scene>.scene" entry; a prepared
// one is kept open until the next scene load.
//
// The instance lives on a hidden object "ResManager(AUTO)" that survives
// scene loads, created on first use; it reads the download directory when
// created. The download directory is the data directory + "/Update/";
// files in it are registered flat by file name. Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/WebRequest.h"
#include "online/res/Asset.h"
#include "online/res/ResourceBundle.h"

namespace VelaPlugin::Update {

class ResManager : public engine::Behaviour {
public:
    using OnLoaded = std::function<void(AssetPtr)>;
    using OnSceneReady = std::function<void(bool)>;
    using OnStreamed = std::function<void(engine::WebRequestPtr)>;

    static constexpr const char* DOWNLOAD_DIR_NAME = "Update";
    static constexpr const char* DIR_SPLIT = "_!_";
    static constexpr const char* OBJECT_NAME = "ResManager(AUTO)";

    // The registered instance, created on demand in the current engine
    // (null without an engine).
    static ResManager* Ins();
    static ResManager* Existing() { return ins_; }
    // Data directory + "/Update/" (independent of any instance).
    static std::filesystem::path FullDownloadDir();
    // "UI/Shop" -> "UI_!_Shop".
    static std::string FileNameFor(const std::string& path);

    // Forgets every cache and queue and registers the files of the download
    // directory (creating it when missing).
    void ReadDownloadDir();
    std::optional<std::filesystem::path> ReqFile(const std::string& name) const;
    const std::map<std::string, std::filesystem::path>& DownloadedFiles() const {
        return downloadedFiles_;
    }

    AssetPtr Load(const std::string& path, const std::string& type = "");
    void LoadAsync(const std::string& path, const std::string& type, OnLoaded onDone);

    // Packaged data files, read from the asset source: a downloaded file
    // named like the path's file name without directory and extension wins.
    // The result is a finished transfer (its error text set when there is
    // no such file); the asynchronous form answers in the next frame.
    engine::WebRequestPtr LoadStreamingAsset(const std::string& path);
    void LoadStreamingAssetAsync(const std::string& path, OnStreamed onDone);

    // Scenes: prepares the downloaded bundle of scene `path`, then answers
    // whether the engine can load that scene. ReqScene also loads it.
    void ReqSceneAsync(const std::string& path, OnSceneReady onDone);
    void ReqScene(const std::string& path);
    // The prepared bundle of a scene (its builder reads its data from it).
    const ResourceBundle* SceneBundle(const std::string& scene) const;
    // Called after every scene load (the manager also notices changes of
    // the active scene itself): closes the scene bundles now and clears the
    // caches one frame later.
    void OnSceneLoaded();

    size_t CachedCount() const { return cachedObjects_.size(); }
    // Number of bundle opens so far (each read of a downloaded file).
    size_t BundleOpens() const { return bundleOpens_; }

    ~ResManager() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Job;
    static std::optional<std::string> BuiltInFile(const std::string& path, const std::string& type);
    static AssetPtr LoadBuiltIn(const std::string& path, const std::string& type);
    std::unique_ptr<ResourceBundle> OpenDownloaded(const std::filesystem::path& file);
    void FinishLoad(const std::string& path, AssetPtr result);
    void FinishScene(const std::string& path);
    bool CanLoadScene(const std::string& path) const;
    void StepJobs();

    static constexpr engine::InstancePtr<ResManager> ins_{};
    std::map<std::string, std::filesystem::path> downloadedFiles_;
    std::map<std::string, AssetPtr> cachedObjects_;
    std::map<std::string, std::unique_ptr<ResourceBundle>> cachedSceneBundles_;
    std::map<std::string, std::vector<OnLoaded>> asyncLoadingQueue_;
    std::map<std::string, std::vector<OnSceneReady>> asyncLoadingSceneQueue_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<std::pair<engine::WebRequestPtr, OnStreamed>> streaming_;
    int lastScene_ = -1;
    bool clearNextFrame_ = false;
    size_t bundleOpens_ = 0;
    int generation_ = 0;  // bumped by ReadDownloadDir; older jobs are dropped
};

}  // namespace VelaPlugin::Update
