#pragma once
// UpdateManager, the patch updater: asks the update service whether a new
// whole package or a newer patch set exists, downloads the patch files that
// changed into the download directory (one at a time, through HttpManager),
// records each in the local index as soon as it is in place, verifies the
// installed set by MD5 and repairs what is broken. It reports through an
// IUpdateListener; restarting the game after an installed set is the
// listener's business (OnPatchDownloadFinish, then OnPassUpdate of the
// re-check).
//
// Protection against the outside: a work list holding a patch name that is
// not a plain file name (PatchName) is refused as a whole before anything is
// touched. Downloads stream to a temporary that is created new (nothing
// planted at its name is followed or reused; SafeFile) and are renamed into
// place. A patch that is still broken when verified right after it was
// downloaded again is dropped (file and record) instead of fetched in an
// endless loop from a host that serves bad files. A download may be no longer than the patch's
// "Size" in the reply (bytes, with a little slack) and never longer than MAX_PATCH_BYTES; patch
// addresses are http(s) only (the web client refuses the rest). A local index that cannot be
// decrypted or read is treated like an index of another build: the download directory is cleared
// and logged.
//
// Lives on a hidden object "UpdateManager(AUTO)" that survives scene loads,
// created on first use. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "json/JObject.h"
#include "online/update/IUpdateListener.h"
#include "online/update/MainPakIndex.h"
#include "online/update/PatchIndex.h"
#include "online/update/UpdateType.h"

namespace VelaPlugin::Update {

class UpdateManager : public engine::Behaviour {
public:
    static constexpr const char* INDEX_FILE_NAME = ".patchIndex";
    static constexpr const char* OBJECT_NAME = "UpdateManager(AUTO)";
    // Prefix of download temporaries in the download directory.
    static constexpr const char* PART_PREFIX = ".part-";
    // The largest patch file ever downloaded.
    static constexpr uint64_t MAX_PATCH_BYTES = 64ull << 20;
    // The download limit of a patch the reply sizes at `size` bytes
    // (MAX_PATCH_BYTES when it gives no size).
    static uint64_t DownloadLimit(float size);

    static UpdateManager* Ins();
    static UpdateManager* Existing() { return ins_; }

    int32_t VersionCode = 0;
    std::string CheckUpdateUrl;
    VelaPlugin::Data::Json::JObjectPtr CustomData;
    // Not owned; must outlive the checks and downloads it listens to.
    IUpdateListener* Listener = nullptr;
    // Opens the main package's address (store or browser); set by the
    // platform. Without one the address is only logged.
    static constexpr engine::ContextValue<std::function<void(const std::string&)>> UrlOpener{};

    void Init(int32_t versionCode);
    void CheckUpdate(const std::string& url, VelaPlugin::Data::Json::JObjectPtr customData,
                     IUpdateListener* listener);
    void CheckUpdate();
    void GoToMainUpdate();
    void GotoPatchUpdate();
    int32_t PatchVersionCode() const { return local_ ? local_->PatchVersion : -1; }

    const PatchIndex* LocalIndex() const { return local_ ? &*local_ : nullptr; }
    const PatchIndex* NewIndex() const { return new_ ? &*new_ : nullptr; }
    const MainPakIndex* MainIndex() const { return mainPak_ ? &*mainPak_ : nullptr; }
    UpdateType LastUpdateType() const { return lastType_; }
    // The request body field "P" the next check sends.
    std::string CheckRequestText() const;
    // A check reply as read from its text, before anything acts on it:
    // `readable` is false unless the text is a JSON object; then `error` is
    // its "E" when that is a string; otherwise `type` is "Type" of "P" (0
    // when absent) and `p` is "P" read as an object (empty when absent).
    struct CheckReply {
        bool readable = false;
        std::optional<std::string> error;
        int32_t type = 0;
        VelaPlugin::Data::Json::JObjectPtr p;
    };
    static CheckReply ReadCheckReply(const std::string& body);
    // The address of patch `name` at `version` under the new index's template.
    static std::string PatchUrl(const std::string& baseUrl, const std::string& name,
                                int32_t version);

    ~UpdateManager() override;
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadLocalIndex();
    void DiscardDownloads(const std::string& why);
    void OnCheckReply(const std::optional<std::string>& error, const std::string& body);
    void DownloadStep(std::shared_ptr<PatchList> work, size_t next);
    bool PlacePatchFile(const std::string& name);
    bool AllFetchedBefore(const PatchList& broken) const;
    void DropBroken(const PatchList& broken);

    static constexpr engine::InstancePtr<UpdateManager> ins_{};
    std::optional<PatchIndex> local_;
    std::optional<PatchIndex> new_;
    std::optional<MainPakIndex> mainPak_;
    UpdateType lastType_ = UpdateType::NoUpdate;
    // Patches downloaded since the last passed verification.
    std::set<std::string> fetched_;
    std::filesystem::path inFlightPart_;  // temporary of the running download
};

}  // namespace VelaPlugin::Update
