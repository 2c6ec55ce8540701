/*
 * Keeps a flat map from file name to downloaded path and checks it ahead of the engine's own
 * resources. Synchronous loads run straight through; asynchronous ones put a callback in a queue
 * keyed by path and a Job in jobs_, which Update steps until FinishLoad or FinishScene empties the
 * queue entry. The caches, the queues and generation_ are shared state: ReadDownloadDir clears the
 * first two and bumps the third, so jobs begun against the old file list die quietly. Update also
 * watches the active scene index, since a scene change is what empties the caches.
 */
#include "online/res/ResManager.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "online/res/LocalRead.h"

namespace VelaPlugin::Update {

namespace fs = std::filesystem;

// One asynchronous load or scene preparation, advanced one step a frame.
struct ResManager::Job {
    // A resource path, or with scene set the scene name, which is looked up as a file name without
    // conversion.
    std::string path;
    std::string type;
    bool scene = false;
    // Copied from generation_ when the job is queued; StepJobs drops the job once the two differ.
    int generation = 0;
    int stage = 0;            // 0: open the bundle (or load the built-in), 1: read
    uint64_t startFrame = 0;  // first advanced in a later frame
    // Carries the opened archive from the stage 0 frame to the stage 1 frame; null there means the
    // open failed.
    std::unique_ptr<ResourceBundle> bundle;
};

namespace {

// An empty file gives an empty vector, not nullopt, so callers can tell it from a file that would
// not open.
std::optional<std::vector<uint8_t>> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// For "UI/Shop" the slash is at 2, so substr(3) gives "Shop"; a path without a slash comes back
// whole.
std::string LastComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

// Instance -------------------------------------------------------------------

ResManager* ResManager::Ins() {
    // The quick path once registered. Otherwise the node goes under the persistent root and is
    // marked to survive scene loads, because the caches and pending jobs must outlive the scene
    // that first asked for them.
    if (ins_) return ins_;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    engine::Node* node = e->CreateNode(OBJECT_NAME, e->persistentRoot());
    e->DontDestroyOnLoad(node);
    ResManager* m = node->AddComponent<ResManager>();
    // Awake sets ins_ too; assigning it here means registration does not depend on when the engine
    // calls Awake.
    ins_ = m;
    return m;
}

// Clears the pointer just when it still names this object, so a late destruction cannot unregister
// a newer instance.
ResManager::~ResManager() {
    if (ins_ == this) ins_ = nullptr;
}

void ResManager::Awake() {
    ins_ = this;
    // Records the scene already active; left at -1, the first Update would take it for a scene
    // change and drop the caches.
    lastScene_ = engine().activeSceneIndex();
    ReadDownloadDir();
}

void ResManager::OnDestroy() {
    if (ins_ == this) ins_ = nullptr;
}

fs::path ResManager::FullDownloadDir() {
    // Appending "" gives the path a trailing separator.
    return engine::Resources::DataDir() / DOWNLOAD_DIR_NAME / "";
}

// Each '/' is replaced, so "A/B/C" becomes "A_!_B_!_C" and nested paths fit in one flat folder.
std::string ResManager::FileNameFor(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '/')
            out += DIR_SPLIT;
        else
            out += c;
    }
    return out;
}

// Download directory ---------------------------------------------------------

void ResManager::ReadDownloadDir() {
    // Callbacks waiting in the two queues are discarded without being called. Entries in
    // streaming_ are kept, as their reads are already done.
    downloadedFiles_.clear();
    cachedObjects_.clear();
    cachedSceneBundles_.clear();
    asyncLoadingQueue_.clear();
    asyncLoadingSceneQueue_.clear();
    // jobs_ itself is not cleared, so this is what stops older jobs: without it they would go on
    // to fill the fresh caches from files looked up before.
    ++generation_;
    // Without a data directory there are no downloads (and no folder is
    // made relative to the working directory).
    if (engine::Resources::DataDir().empty()) return;
    std::error_code ec;
    fs::path dir = FullDownloadDir();
    if (!fs::is_directory(dir, ec)) {
        // A folder that had to be created holds nothing to register, hence the early return.
        fs::create_directories(dir, ec);
        return;
    }
    // Regular files only: a link planted in the folder is not served.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (fs::is_regular_file(entry.symlink_status(ec)))
            downloadedFiles_[entry.path().filename().string()] = entry.path();
    }
}

std::optional<fs::path> ResManager::ReqFile(const std::string& name) const {
    auto it = downloadedFiles_.find(name);
    if (it == downloadedFiles_.end()) return std::nullopt;
    return it->second;
}

// Built-in resources ---------------------------------------------------------

std::optional<std::string> ResManager::BuiltInFile(const std::string& path,
                                                   const std::string& type) {
    // Exact name first, then a search of the folder. For "UI/Shop" with type ".json" the exact
    // name has no extension and fails the type test; the listing of "UI" is then searched for stem
    // "Shop", and "Shop.json" is returned as "UI/Shop.json".
    auto exact = engine::Resources::Normalise(path);
    if (!exact) return std::nullopt;
    if (engine::Resources::Exists(*exact) && (type.empty() || fs::path(*exact).extension() == type))
        return exact;
    // "UI/Shop" also finds "UI/Shop.json" (the first such name in order).
    const size_t slash = exact->rfind('/');
    const std::string folder = slash == std::string::npos ? "" : exact->substr(0, slash);
    const std::string stem = LastComponent(*exact);
    for (const std::string& name : engine::Resources::List(folder)) {
        fs::path p(name);
        if (p.stem() == stem && !p.extension().empty() && (type.empty() || p.extension() == type))
            return folder.empty() ? name : folder + "/" + name;
    }
    return std::nullopt;
}

// The asset is named after the file that was found, extension included, not after the requested
// path.
AssetPtr ResManager::LoadBuiltIn(const std::string& path, const std::string& type) {
    auto file = BuiltInFile(path, type);
    if (!file) return nullptr;
    auto bytes = engine::Resources::ReadText(*file);
    if (!bytes) return nullptr;
    return std::make_shared<Asset>(LastComponent(*file), Bytes(*bytes));
}

std::unique_ptr<ResourceBundle> ResManager::OpenDownloaded(const fs::path& file) {
    // Counted before the read, so failed opens are included.
    ++bundleOpens_;
    auto bytes = ReadFile(file);
    if (!bytes) return nullptr;
    return ResourceBundle::Open(std::move(*bytes));
}

// Loading --------------------------------------------------------------------

AssetPtr ResManager::Load(const std::string& path, const std::string& type) {
    if (auto it = cachedObjects_.find(path); it != cachedObjects_.end()) return it->second;
    auto file = ReqFile(FileNameFor(path));
    if (!file) return LoadBuiltIn(path, type);
    auto bundle = OpenDownloaded(*file);
    AssetPtr asset = bundle ? bundle->Load(LastComponent(path), type) : nullptr;
    if (asset) cachedObjects_[path] = asset;
    return asset;
}

void ResManager::LoadAsync(const std::string& path, const std::string& type, OnLoaded onDone) {
    // A cached resource is answered inside this call, before it returns; callers must be ready for
    // onDone to run at once.
    if (auto it = cachedObjects_.find(path); it != cachedObjects_.end()) {
        if (onDone) onDone(it->second);
        return;
    }
    // An entry in the queue means a job for this path is already under way, so the callback just
    // joins it.
    if (auto it = asyncLoadingQueue_.find(path); it != asyncLoadingQueue_.end()) {
        it->second.push_back(std::move(onDone));
        return;
    }
    asyncLoadingQueue_[path].push_back(std::move(onDone));
    auto job = std::make_unique<Job>();
    job->path = path;
    job->type = type;
    job->generation = generation_;
    // Lets StepJobs recognise a job queued in the current frame and hold it over.
    job->startFrame = engine().time().frameCount;
    jobs_.push_back(std::move(job));
}

void ResManager::FinishLoad(const std::string& path, AssetPtr result) {
    if (result) cachedObjects_[path] = result;
    auto it = asyncLoadingQueue_.find(path);
    if (it == asyncLoadingQueue_.end()) return;
    // The list is taken out and its entry erased before any callback runs. A callback may then
    // call LoadAsync for the same path: it gets the cached asset, or after a failure starts a new
    // job, and the list being walked is not touched.
    std::vector<OnLoaded> callbacks = std::move(it->second);
    asyncLoadingQueue_.erase(it);
    for (auto& cb : callbacks)
        if (cb) cb(result);
}

// Streaming assets -----------------------------------------------------------

engine::WebRequestPtr ResManager::LoadStreamingAsset(const std::string& path) {
    // A downloaded file named like the path's file name without directory
    // and extension wins over the packaged file.
    const std::string key = fs::path(path).stem().string();
    // "cfg/items.json" is looked up as "items". If that download is registered but unreadable, the
    // caller gets an error transfer and not the packaged file.
    if (auto file = ReqFile(key)) {
        if (auto bytes = ReadFile(*file))
            return std::make_shared<LocalRead>(file->string(), *bytes);
        return std::make_shared<LocalRead>(file->string(),
                                           std::string("cannot read the downloaded file"));
    }
    // The conversion to bytes matters: a std::string as second argument would select LocalRead's
    // error constructor and turn the content into an error text.
    if (auto bytes = engine::Resources::ReadText(path))
        return std::make_shared<LocalRead>(path, Bytes(*bytes));
    return std::make_shared<LocalRead>(
        path, "no packaged file \"" + path + "\" in the " + engine::Resources::AssetsName());
}

void ResManager::LoadStreamingAssetAsync(const std::string& path, OnStreamed onDone) {
    // Read now, answered in the next frame like any asynchronous load.
    streaming_.emplace_back(LoadStreamingAsset(path), std::move(onDone));
}

// Scenes ---------------------------------------------------------------------

bool ResManager::CanLoadScene(const std::string& path) const {
    return engine().SceneIndex(path) >= 0;
}

void ResManager::ReqSceneAsync(const std::string& path, OnSceneReady onDone) {
    // With the bundle already prepared, or no download to prepare, the answer is given before this
    // call returns.
    if (cachedSceneBundles_.count(path) || !ReqFile(path)) {
        if (onDone) onDone(CanLoadScene(path));
        return;
    }
    // try_emplace reports whether the path was new; later requests add their callback and leave
    // the running job to answer them.
    auto [it, fresh] = asyncLoadingSceneQueue_.try_emplace(path);
    it->second.push_back(std::move(onDone));
    if (!fresh) return;
    auto job = std::make_unique<Job>();
    job->path = path;
    job->scene = true;
    job->generation = generation_;
    job->startFrame = engine().time().frameCount;
    jobs_.push_back(std::move(job));
}

// The bundle is kept only if it has an entry for exactly this scene, and it is stored before
// LoadScene so that SceneBundle can already supply it. The load itself depends on the engine
// knowing the scene, not on the bundle.
void ResManager::ReqScene(const std::string& path) {
    if (!cachedSceneBundles_.count(path)) {
        if (auto file = ReqFile(path)) {
            auto bundle = OpenDownloaded(*file);
            if (bundle) {
                auto names = bundle->SceneNames();
                if (std::find(names.begin(), names.end(), path) != names.end())
                    cachedSceneBundles_[path] = std::move(bundle);
            }
        }
    }
    if (CanLoadScene(path)) engine().LoadScene(path);
}

const ResourceBundle* ResManager::SceneBundle(const std::string& scene) const {
    auto it = cachedSceneBundles_.find(scene);
    return it == cachedSceneBundles_.end() ? nullptr : it->second.get();
}

void ResManager::FinishScene(const std::string& path) {
    auto it = asyncLoadingSceneQueue_.find(path);
    if (it == asyncLoadingSceneQueue_.end()) return;
    std::vector<OnSceneReady> callbacks = std::move(it->second);
    asyncLoadingSceneQueue_.erase(it);
    // Asked of the engine alone, so a bundle that failed to open does not by itself make the
    // answer false.
    bool ok = CanLoadScene(path);
    for (auto& cb : callbacks)
        if (cb) cb(ok);
}

void ResManager::OnSceneLoaded() {
    // Bundles close now (loaded resources stay valid: they own their bytes);
    // caches are dropped one frame later.
    for (auto& [name, bundle] : cachedSceneBundles_)
        bundle.reset();
    clearNextFrame_ = true;
}

// Per-frame work ---------------------------------------------------------------

void ResManager::Update() {
    // Tested before the scene check below, so a change noticed in this frame clears the caches in
    // the next Update, not in this one.
    if (clearNextFrame_) {
        clearNextFrame_ = false;
        cachedObjects_.clear();
        cachedSceneBundles_.clear();
    }
    if (engine().activeSceneIndex() != lastScene_) {
        lastScene_ = engine().activeSceneIndex();
        OnSceneLoaded();
    }
    StepJobs();
    // Streaming reads finish when the web client says so.
    for (size_t i = 0; i < streaming_.size();) {
        if (!streaming_[i].first->isDone()) {
            ++i;
            continue;
        }
        // Moved out and erased before the call, since the callback may append to streaming_ and
        // invalidate references into it. The index stays put because the next entry has slid into
        // this place.
        auto [www, cb] = std::move(streaming_[i]);
        streaming_.erase(streaming_.begin() + static_cast<std::ptrdiff_t>(i));
        if (cb) cb(www);
    }
}

void ResManager::StepJobs() {
    // Jobs started by the callbacks below wait for the next frame.
    std::vector<std::unique_ptr<Job>> current = std::move(jobs_);
    jobs_.clear();
    for (auto& job : current) {
        // Checked for each job in turn, so a callback that calls ReadDownloadDir also cancels the
        // jobs still left in this pass.
        if (job->generation != generation_) continue;
        // A bundle load queued in frame 10 is held over if stepped in frame 10, opens its file in
        // frame 11, and is read and answered in frame 12. A built-in load is answered in frame 11.
        if (job->startFrame == engine().time().frameCount) {
            jobs_.push_back(std::move(job));
            continue;
        }
        if (job->scene) {
            if (job->stage == 0) {
                auto file = ReqFile(job->path);
                job->bundle = file ? OpenDownloaded(*file) : nullptr;
                job->stage = 1;
                jobs_.push_back(std::move(job));
                continue;
            }
            if (job->bundle) {
                auto names = job->bundle->SceneNames();
                if (std::find(names.begin(), names.end(), job->path) != names.end())
                    cachedSceneBundles_[job->path] = std::move(job->bundle);
            }
            FinishScene(job->path);
            continue;
        }
        // Looked up again at each stage, with the same outcome: the file map changes only in
        // ReadDownloadDir, which also ends this job.
        auto file = ReqFile(FileNameFor(job->path));
        if (!file) {
            FinishLoad(job->path, LoadBuiltIn(job->path, job->type));
            continue;
        }
        if (job->stage == 0) {
            job->bundle = OpenDownloaded(*file);
            job->stage = 1;
            jobs_.push_back(std::move(job));
            continue;
        }
        AssetPtr asset =
            job->bundle ? job->bundle->Load(LastComponent(job->path), job->type) : nullptr;
        // Releases the archive and its buffer before the callbacks run; the asset was read into a
        // buffer of its own.
        job->bundle.reset();
        FinishLoad(job->path, asset);
    }
}

}  // namespace VelaPlugin::Update
