#pragma once
// A patch index: the patch set installed locally (kept encrypted in the
// download directory as ".patchIndex") or the one a check reply offers.
// Patches are kept by name in the order they were listed; TotalPatchSize
// sums the sizes of the patches that are not deletions.
//
// Stored form: Base64 of the DES ciphertext (default key) of the compact
// JSON {"Version", "PatchVersion", "PatchBaseURL", "Patches": {name:
// {"Version", "Size", "MD5"}}}. It is read back through the same
// constructor as a reply, which takes the template from "URL", so a
// reloaded index carries no download template.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "json/JObject.h"
#include "online/update/Patch.h"

namespace VelaPlugin::Update {

class PatchIndex {
public:
    static constexpr const char* DEFAULT_INFO = "默认补丁包更新公告";
    static constexpr const char* DEFAULT_BASE_URL = "http://127.0.0.1/PatchDownload/{0}-{1}";

    // A new empty index: Version -1, PatchVersion 0, no patches.
    PatchIndex() = default;
    PatchIndex(const VelaPlugin::Data::Json::JObject& obj, int32_t defaultVersion);

    int32_t Version = -1;
    int32_t PatchVersion = 0;
    std::optional<std::string> PatchBaseURL = std::string(DEFAULT_BASE_URL);
    std::optional<std::string> PatchInfo = std::string(DEFAULT_INFO);
    PatchList Patches;
    float TotalPatchSize = 0;

    const Patch* Find(const std::string& name) const;
    void UpdatePatch(const std::string& name, const Patch& patch);
    void SetNewPatches(PatchList patches);
    void CalcTotalSize();

    // The index in a stored text (the index file's content), built with
    // `defaultVersion` as the default build; nothing when the decrypted text
    // is empty. Throws the CryptoException of text that does not decrypt and
    // the JsonException of decrypted text that is not a JSON object.
    static std::optional<PatchIndex> ReadStored(std::string_view text, int32_t defaultVersion);
    // The compact JSON text of the stored form (unencrypted).
    std::string ToStoredJson() const;
    // Encrypts and writes the index to `file`, replacing it through a
    // temporary file; false when it could not be written.
    bool WriteToFile(const std::filesystem::path& file) const;
    // The index file in the download directory.
    bool WriteToFile() const;
    static std::filesystem::path IndexFile();

    // The server patches that need action, in server order: new names,
    // deletions of names we have, and newer versions of names we have.
    static PatchList FilterUpdatePatch(const PatchIndex& local, const PatchIndex& server);
    // The patches of this index whose files in `dir` are wrong: missing or
    // with another MD5, or present although marked deleted.
    PatchList VerifyPatches(const std::filesystem::path& dir) const;
    PatchList VerifyPatches() const;
};

}  // namespace VelaPlugin::Update
