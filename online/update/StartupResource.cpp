/*
 * Loads one resource with the downloaded copy as first choice and the packaged one as fallback.
 * Load compares the file with its index record, then lets the caller judge the parsed asset; the
 * first test that fails sets the reason passed to Drop. Drop changes the disk and the index before
 * Load asks the resource manager a second time.
 */
#include "online/update/StartupResource.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/Log.h"
#include "online/crypto/MD5Util.h"
#include "online/res/ResManager.h"
#include "online/update/PatchIndex.h"
#include "online/update/SafeFile.h"

namespace VelaPlugin::Update {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[StartupResource] ";

std::optional<PatchIndex> ReadLocalIndex() {
    std::ifstream in(PatchIndex::IndexFile(), std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // A missing, empty or undecryptable index ends as nullopt, which Load treats like a file
        // without a record.
        return PatchIndex::ReadStored(text, -1);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

AssetPtr StartupResource::Load(const std::string& path, const Accept& accept) {
    ResManager* res = ResManager::Ins();
    if (!res) return nullptr;
    const std::string fileName = ResManager::FileNameFor(path);
    auto file = res->ReqFile(fileName);
    if (!file) return res->Load(path);

    std::string why;
    std::optional<PatchIndex> index = ReadLocalIndex();
    const Patch* record = index ? index->Find(fileName) : nullptr;
    if (!record || record->NeedDelete()) {
        why = "it is not in the patch index";
    } else {
        std::string md5;
        try {
            md5 = Security::MD5Util::GetMD5ForFile(*file);
        } catch (const std::exception&) {
        }
        // A failed hash leaves md5 empty, and the explicit test keeps that from matching a record
        // whose MD5 is empty as well.
        if (md5.empty() || !Security::MD5Util::EqualIgnoreCase(md5, record->MD5)) {
            why = "its MD5 does not match the patch index";
        } else {
            AssetPtr asset = res->Load(path);
            bool good = false;
            try {
                // An exception from the caller's check counts as a rejection.
                good = asset && (!accept || accept(*asset));
            } catch (const std::exception&) {
                good = false;
            }
            if (good) return asset;
            why = asset ? "it cannot be read" : "it holds no \"" + path + "\"";
        }
    }
    Drop(fileName, why);
    return res->Load(path);
}

void StartupResource::Drop(const std::string& fileName, const std::string& why) {
    engine::Log::Error(std::string(kTag) + "dropped the downloaded \"" + fileName + "\": " + why +
                       "; using the packaged one");
    SafeFile::RemoveEntry(ResManager::FullDownloadDir() / fileName);
    if (std::optional<PatchIndex> index = ReadLocalIndex()) {
        auto& patches = index->Patches;
        auto before = patches.size();
        std::erase_if(patches, [&](const auto& entry) { return entry.first == fileName; });
        // The index is rewritten just when a record went, so dropping an unrecorded file leaves it
        // untouched.
        if (patches.size() != before) {
            index->CalcTotalSize();
            index->WriteToFile();
        }
    }
    // Comes after the deletion, so that the resource manager's view is renewed before Load's final
    // call.
    if (ResManager* res = ResManager::Ins()) res->ReadDownloadDir();
}

}  // namespace VelaPlugin::Update
