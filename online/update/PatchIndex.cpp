/*
 * Holds a list of patch files by name and compares it with a newer list or with the files on disk.
 * An index comes from the service's JSON or, through ReadStored, from encrypted text; WriteToFile
 * encrypts it again and replaces the stored file. FilterUpdatePatch tells what an update must
 * apply, while VerifyPatches tells which entries the directory fails to match. TotalPatchSize is a
 * cached sum that CalcTotalSize refreshes.
 */
#include "online/update/PatchIndex.h"

#include <fstream>
#include <system_error>

#include "json/Json.h"
#include "online/crypto/DESUtil.h"
#include "online/crypto/MD5Util.h"
#include "online/res/ResManager.h"
#include "online/update/PatchName.h"
#include "online/update/SafeFile.h"

namespace VelaPlugin::Update {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Data::Json::JObjectPtr;
using VelaPlugin::Data::Json::JToken;

PatchIndex::PatchIndex(const JObject& obj, int32_t defaultVersion)
    : Version(obj["Version"]->OptInt(defaultVersion)),
      PatchVersion(obj["PatchVersion"]->OptInt(0)),
      PatchBaseURL(obj["URL"]->OptString(std::nullopt)),
      PatchInfo(obj["Info"]->OptString(std::nullopt)) {
    auto patches = obj["Patches"]->OptObject();
    for (const auto& token : *patches) {
        if (!token->Name()) continue;
        auto record = token->OptObject();
        Patch p;
        p.Version = (*record)["Version"]->OptInt(0);
        p.Size = (*record)["Size"]->OptFloat(0);
        p.MD5 = (*record)["MD5"]->OptString(std::string()).value_or("");
        UpdatePatch(*token->Name(), p);
    }
    CalcTotalSize();
}

const Patch* PatchIndex::Find(const std::string& name) const {
    for (const auto& [n, p] : Patches)
        if (n == name) return &p;
    return nullptr;
}

// Replaces an entry in place, so a repeated name keeps its first position and takes the last
// record. TotalPatchSize is left alone: the caller must run CalcTotalSize, as the constructor does
// after its loop.
void PatchIndex::UpdatePatch(const std::string& name, const Patch& patch) {
    for (auto& [n, p] : Patches) {
        if (n == name) {
            p = patch;
            return;
        }
    }
    Patches.emplace_back(name, patch);
}

void PatchIndex::SetNewPatches(PatchList patches) {
    Patches = std::move(patches);
    CalcTotalSize();
}

void PatchIndex::CalcTotalSize() {
    TotalPatchSize = 0;
    // Deletions add nothing to the sum: sizes 3 and 2 with a deletion of size 4 give 5.
    for (const auto& [n, p] : Patches)
        if (!p.NeedDelete()) TotalPatchSize += p.Size;
}

std::optional<PatchIndex> PatchIndex::ReadStored(std::string_view text, int32_t defaultVersion) {
    JObjectPtr obj = JObject::Parse(VelaPlugin::Security::DESUtil::DefaultDecrypt(text));
    if (!obj) return std::nullopt;
    return PatchIndex(*obj, defaultVersion);
}

std::string PatchIndex::ToStoredJson() const {
    auto root = std::make_shared<JObject>();
    root->Add("Version", Version);
    root->Add("PatchVersion", PatchVersion);
    root->Add("PatchBaseURL", PatchBaseURL.value_or(""));
    auto patches = std::make_shared<JObject>();
    for (const auto& [name, p] : Patches) {
        auto record = std::make_shared<JObject>();
        record->Add("Version", p.Version);
        record->Add("Size", p.Size);
        record->Add("MD5", p.MD5);
        patches->Add(name, JToken::From(record));
    }
    root->Add("Patches", JToken::From(patches));
    return root->ToString();
}

fs::path PatchIndex::IndexFile() {
    return ResManager::FullDownloadDir() / ".patchIndex";
}

bool PatchIndex::WriteToFile() const {
    return WriteToFile(IndexFile());
}

bool PatchIndex::WriteToFile(const fs::path& file) const {
    std::string text = VelaPlugin::Security::DESUtil::DefaultEncrypt(ToStoredJson());
    std::error_code ec;
    // The error code is not examined; the result rests on WriteReplacing alone.
    fs::create_directories(file.parent_path(), ec);
    return SafeFile::WriteReplacing(file, text);
}

PatchList PatchIndex::FilterUpdatePatch(const PatchIndex& local, const PatchIndex& server) {
    PatchList out;
    for (const auto& [name, p] : server.Patches) {
        const Patch* mine = local.Find(name);
        // A local version 3 takes a server version 4 but not another 3, even if the MD5 differs.
        // Deletions pass whatever the local index says, so they are repeated on each comparison.
        if (!mine || p.NeedDelete() || p.Version > mine->Version) out.emplace_back(name, p);
    }
    return out;
}

PatchList PatchIndex::VerifyPatches() const {
    return VerifyPatches(ResManager::FullDownloadDir());
}

PatchList PatchIndex::VerifyPatches(const fs::path& dir) const {
    PatchList broken;
    for (const auto& [name, p] : Patches) {
        if (!PatchName::IsPlain(name)) continue;  // never looked up on disk
        fs::path file = dir / name;
        std::error_code ec;
        bool exists = SafeFile::IsPlainFile(file);
        bool ok;
        if (p.NeedDelete()) {
            // symlink_status does not follow links, so a link with a missing target still counts
            // as present and fails the check.
            ok = !fs::exists(fs::symlink_status(file, ec));
        } else if (!exists) {
            ok = false;
        } else {
            try {
                ok = VelaPlugin::Security::MD5Util::EqualIgnoreCase(
                    VelaPlugin::Security::MD5Util::GetMD5ForFile(file), p.MD5);
            } catch (const std::exception&) {
                // A file that cannot be hashed is reported as broken instead of ending the whole
                // check.
                ok = false;
            }
        }
        if (!ok) broken.emplace_back(name, p);
    }
    return broken;
}

}  // namespace VelaPlugin::Update
