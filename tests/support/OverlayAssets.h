#pragma once
// While alive, the asset source serves the files added here and everything
// else from the source it covers (the fonts of the build's assets with a
// picture made by the test).

#include <map>
#include <memory>
#include <string>

#include "engine/Resources.h"

namespace testing_support {

class OverlayAssets : public engine::AssetSource {
public:
    OverlayAssets() : below_(engine::Resources::Assets()) {}

    // Adds the files, then installs the overlay; restores the covered
    // source when `guard` goes.
    struct Guard {
        std::shared_ptr<const engine::AssetSource> previous;
        ~Guard() { engine::Resources::SetAssets(previous); }
    };
    static std::unique_ptr<Guard> Install(std::map<std::string, std::string> files) {
        auto overlay = std::make_shared<OverlayAssets>();
        overlay->files_ = std::move(files);
        auto guard = std::make_unique<Guard>();
        guard->previous = overlay->below_;
        engine::Resources::SetAssets(overlay);
        return guard;
    }

    std::optional<std::string> Read(const std::string& path) const override {
        if (auto it = files_.find(path); it != files_.end()) return it->second;
        return below_->Read(path);
    }
    bool Exists(const std::string& path) const override {
        return files_.count(path) || below_->Exists(path);
    }
    std::vector<std::string> List(const std::string& folder) const override {
        return below_->List(folder);
    }
    const std::string& Name() const override { return below_->Name(); }

private:
    std::shared_ptr<const engine::AssetSource> below_;
    std::map<std::string, std::string> files_;
};

}  // namespace testing_support
