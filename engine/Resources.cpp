/*
 * Holds one process-wide asset source and the persistent data directory, and brings each non-empty
 * path into a normal form before the source sees it. Readers take a shared copy of the source
 * under the lock and then use it without the lock, so a slow read does not hold up others, and a
 * source replaced meanwhile lives until its last reader lets go. A generation number next to the
 * source lets caches notice the replacement.
 */
#include "engine/Resources.h"

#include <atomic>
#include <mutex>

#include "engine/FolderAssets.h"
#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<const AssetSource> assets = std::make_shared<FolderAssets>("assets");
    std::atomic<uint64_t> generation{1};
    fs::path data;
};

State& Get() {
    static State state;
    return state;
}

}  // namespace

std::optional<std::string> Resources::Normalise(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return std::nullopt;
    // "a/./b" and "a//b" name "a/b"; a ".." component is refused.
    std::string out;
    size_t start = 0;
    // The `<=` gives the text after a final slash its own turn: for "a/" the second part starts at
    // 2, is empty and is skipped, and start 3 ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    // "." and "./" leave no component at all and are refused like an empty path.
    if (out.empty()) return std::nullopt;
    return out;
}

void Resources::SetAssets(std::shared_ptr<const AssetSource> source) {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    s.assets = source ? std::move(source) : std::make_shared<FolderAssets>("assets");
    // Raised while the lock is held and after the source is in place: whoever sees the new number
    // and then calls Assets() cannot get the old source.
    ++s.generation;
}

void Resources::SetAssetsRoot(fs::path root) {
    SetAssets(std::make_shared<FolderAssets>(std::move(root)));
}

std::shared_ptr<const AssetSource> Resources::Assets() {
    State& s = Get();
    std::lock_guard lock(s.mutex);
    return s.assets;
}

std::string Resources::AssetsName() {
    return Assets()->Name();
}

uint64_t Resources::AssetsGeneration() {
    return Get().generation.load();
}

std::optional<std::string> Resources::ReadText(std::string_view relativePath) {
    auto path = Normalise(relativePath);
    if (!path) {
        Log::Warning("Resources: refused the path \"" + std::string(relativePath) + "\"");
        return std::nullopt;
    }
    return Assets()->Read(*path);
}

bool Resources::Exists(std::string_view relativePath) {
    auto path = Normalise(relativePath);
    return path && Assets()->Exists(*path);
}

std::vector<std::string> Resources::List(std::string_view relativeFolder) {
    // Normalise refuses an empty path, so the root folder is let through here by itself.
    if (relativeFolder.empty()) return Assets()->List("");
    auto folder = Normalise(relativeFolder);
    return folder ? Assets()->List(*folder) : std::vector<std::string>{};
}

void Resources::SetDataDir(fs::path dir) {
    Get().data = std::move(dir);
}

const fs::path& Resources::DataDir() {
    return Get().data;
}

}  // namespace engine
