#pragma once
// PatchPacker turns changed resources into the patch set the update
// service serves (see server/PatchService.h for the folder layout). A
// resource file "UI/Shop.json" becomes the patch "UI_!_Shop": a resource
// bundle (zip) holding "Shop.json" (and any other changed "UI/Shop.*").
// Raw files (packaged data read as streaming assets, "Config.json") are
// stored unbundled under their name without extension ("Config").
//
// An existing set in the output folder is carried forward: the new set's
// PatchVersion is one more than the old one (unless given), and every patch
// written in this run gets that version; untouched patches keep theirs.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tools::patchpack {

class PatchPacker {
public:
    explicit PatchPacker(std::filesystem::path outDir);

    void SetBuild(int32_t build) { build_ = build; }
    void SetPatchVersion(int32_t v) { patchVersion_ = v; }
    void SetInfo(std::string info) { info_ = std::move(info); }
    void SetMainPak(int32_t version, std::string url, std::string info);

    // "UI/Shop.json" -> "UI_!_Shop"; nullopt for paths that are absolute,
    // climb with "..", or give an empty or dotted name.
    static std::optional<std::string> PatchNameFor(const std::string& relative);

    // A changed resource file below `root` (relative "/"-separated path).
    bool AddChanged(const std::filesystem::path& root, const std::string& relative);
    // Every file below `root` as a changed resource.
    bool AddChangedTree(const std::filesystem::path& root);
    // Files new or different in `newRoot`, deletions for files gone.
    bool AddDiff(const std::filesystem::path& oldRoot, const std::filesystem::path& newRoot);
    // A packaged data file stored as it is, named by its stem.
    bool AddRaw(const std::filesystem::path& file);
    void AddDeleted(const std::string& relative);

    // Writes files/ and patchset.json (each through a temporary and a
    // rename). Returns false and leaves an error text on failure.
    bool Write();
    const std::string& error() const { return error_; }
    // Patch names written or marked deleted by this run.
    std::vector<std::string> Touched() const;

private:
    bool Fail(std::string text);

    std::filesystem::path out_;
    std::optional<int32_t> build_;
    std::optional<int32_t> patchVersion_;
    std::optional<std::string> info_;
    struct MainPak {
        int32_t version;
        std::string url, info;
    };
    std::optional<MainPak> mainPak_;
    // patch name -> entries (entry name -> source file); empty = raw file.
    std::map<std::string, std::map<std::string, std::filesystem::path>> bundles_;
    std::map<std::string, std::filesystem::path> raw_;
    std::set<std::string> deleted_;
    std::string error_;
};

}  // namespace tools::patchpack
