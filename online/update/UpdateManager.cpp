/*
 * Runs patching as a cycle of callbacks. A check reloads the local index, posts the request and
 * sorts the reply by type; the reply's patch set, or the broken part of the installed one, becomes
 * new_, and GotoPatchUpdate turns that into a work list which DownloadStep walks entry by entry.
 * The end of the list starts another check, whose no-update reply leads to the MD5 verification.
 * The steps share local_, new_, lastType_ and fetched_ without locks, so they must stay on the
 * main thread. A check has to come before GotoPatchUpdate, which returns at once while either
 * index is missing.
 */
#include "online/update/UpdateManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "json/Json.h"
#include "online/crypto/DESUtil.h"
#include "online/http/HttpManager.h"
#include "online/res/ResManager.h"
#include "online/update/PatchName.h"
#include "online/update/SafeFile.h"

namespace VelaPlugin::Update {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Data::Json::JObjectPtr;
using VelaPlugin::Data::Json::JToken;
using VelaPlugin::Http::HttpManager;

namespace {

constexpr const char* kTag = "[UpdateManager] ";

// Percent-encodes a patch name for a URL path (it may hold spaces and the
// like); unreserved characters and "!" stay.
std::string EncodeName(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: isalnum is undefined for negative values, and the shift below
    // indexes the hex table. A space, 0x20, becomes "%20".
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '!') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

// Instance -------------------------------------------------------------------

UpdateManager* UpdateManager::Ins() {
    if (ins_) return ins_;
    engine::Engine* e = engine::Engine::Current();
    // Callers get null while no engine is current, so the result needs a check.
    if (!e) return nullptr;
    engine::Node* node = e->CreateNode(OBJECT_NAME, e->persistentRoot());
    e->DontDestroyOnLoad(node);
    UpdateManager* m = node->AddComponent<UpdateManager>();
    ins_ = m;
    return m;
}

UpdateManager::~UpdateManager() {
    // The comparison keeps a second instance that goes away from clearing the pointer to the one
    // in use.
    if (ins_ == this) ins_ = nullptr;
}

void UpdateManager::Awake() {
    ins_ = this;
}

void UpdateManager::OnDestroy() {
    if (ins_ == this) ins_ = nullptr;
    // A download still running is abandoned with its temporary.
    if (!inFlightPart_.empty()) SafeFile::RemoveEntry(inFlightPart_);
}

// Local index ----------------------------------------------------------------

void UpdateManager::Init(int32_t versionCode) {
    // Set before loading, because LoadLocalIndex compares the stored build with it.
    VersionCode = versionCode;
    LoadLocalIndex();
}

void UpdateManager::LoadLocalIndex() {
    ResManager::Ins();  // registers the download directory when first made
    fs::path file = PatchIndex::IndexFile();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        // Without an index file there is nothing to compare, so an empty index is used and the
        // directory is left as it is.
        local_ = PatchIndex();
        return;
    }
    std::optional<PatchIndex> loaded;
    std::string why;
    try {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        loaded = PatchIndex::ReadStored(text, VersionCode);
        if (!loaded) why = "it is empty";
    } catch (const std::exception& e) {
        why = e.what();
    }
    // Patches are tied to one build: an index stored by build 12 and read by build 13 fails here,
    // its files are discarded and the new build starts with an empty index.
    if (loaded && loaded->Version == VersionCode) {
        local_ = std::move(loaded);
        return;
    }
    if (!loaded)
        DiscardDownloads("the patch index cannot be read (" + why + ")");
    else
        DiscardDownloads("the patch index belongs to build " + std::to_string(loaded->Version) +
                         ", this is build " + std::to_string(VersionCode));
    local_ = PatchIndex();
}

void UpdateManager::DiscardDownloads(const std::string& why) {
    fs::path dir = ResManager::FullDownloadDir();
    engine::Log::Warning(std::string(kTag) + why + "; discarding the downloaded files");
    if (engine::Resources::DataDir().empty()) {
        // Without a data directory the download folder would be relative to
        // the working directory; leave it alone.
        engine::Log::Error(std::string(kTag) + "no data directory set; nothing deleted");
    } else {
        std::error_code ec;
        // Removes the index file and leftover temporaries along with the patches, but leaves
        // subdirectories. A file that cannot be removed does not stop the others.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::error_code rm;
            if (!entry.is_directory(rm)) fs::remove(entry.path(), rm);
        }
    }
    if (ResManager* res = ResManager::Ins()) res->ReadDownloadDir();
}

// Check ----------------------------------------------------------------------

void UpdateManager::CheckUpdate(const std::string& url, JObjectPtr customData,
                                IUpdateListener* listener) {
    // Kept as members because the check that follows a finished download runs without arguments
    // and reuses them.
    CheckUpdateUrl = url;
    CustomData = std::move(customData);
    Listener = listener;
    CheckUpdate();
}

std::string UpdateManager::CheckRequestText() const {
    auto p = std::make_shared<JObject>();
    p->Add("version", VersionCode);
    // PatchVersionCode gives -1 while no index is loaded; the request carries 0 in that case.
    p->Add("patchVersion", PatchVersionCode() < 0 ? 0 : PatchVersionCode());
    if (CustomData) {
        // A copy, so the caller's tokens keep their place.
        JObjectPtr copy = JObject::OptParse(CustomData->ToString());
        for (const auto& token : *copy)
            if (token->Name()) p->Add(*token->Name(), token);
    }
    return p->ToString();
}

void UpdateManager::CheckUpdate() {
    // Reads the index from disk again, so a check starts from what was last written and local_ is
    // set before the reply arrives.
    Init(VersionCode);
    VelaPlugin::Http::WWWForm form;
    form.AddField("P", CheckRequestText());
    // The callback holds a bare this and may run after the component is gone; the expired token is
    // what tells it to stop before touching a member.
    std::weak_ptr<void> alive = LifeToken();
    HttpManager::Post(
        CheckUpdateUrl, form,
        [this, alive](const std::optional<std::string>& error, engine::WebRequestPtr www) {
            if (alive.expired()) return;
            OnCheckReply(error, error ? std::string() : www->text());
        },
        nullptr, 0);
}

UpdateManager::CheckReply UpdateManager::ReadCheckReply(const std::string& body) {
    CheckReply out;
    auto reply = JToken::OptParse(body, nullptr);
    if (!reply || !reply->IsObject()) return out;
    out.readable = true;
    // A string in "E" settles the reply: "P" is not looked at and type stays 0.
    auto e = (*reply)["E"];
    if (e->IsString()) {
        out.error = e->OptString();
        return out;
    }
    out.p = (*reply)["P"]->OptObject();
    out.type = (*out.p)["Type"]->OptInt(0);
    return out;
}

void UpdateManager::OnCheckReply(const std::optional<std::string>& error, const std::string& body) {
    if (error) {
        if (Listener) Listener->OnError(*error);
        return;
    }
    CheckReply reply = ReadCheckReply(body);
    if (!reply.readable) {
        // Unreadable reply: reported like a service error.
        engine::Log::Warning(std::string(kTag) + "the update check reply is not a JSON object");
        if (Listener) Listener->OnError("Invalid update reply");
        return;
    }
    if (reply.error) {
        if (Listener) Listener->OnError(*reply.error);
        return;
    }
    const JObjectPtr& p = reply.p;
    // Remembered because GotoPatchUpdate picks its work list by the type of the last reply.
    lastType_ = static_cast<UpdateType>(reply.type);
    switch (reply.type) {
        case static_cast<int32_t>(UpdateType::Patch):
            // Finding a patch set stores and announces it; the download waits for a call to
            // GotoPatchUpdate.
            new_.emplace(*p, VersionCode);
            if (Listener)
                Listener->OnFindPatchUpdate(new_->PatchInfo.value_or(""), new_->TotalPatchSize);
            break;
        case static_cast<int32_t>(UpdateType::MainPak):
            mainPak_.emplace(*p, VersionCode);
            if (Listener) Listener->OnFindMainUpdate(mainPak_->Info);
            break;
        case static_cast<int32_t>(UpdateType::NoUpdate): {
            // Built even without an update, since a repair needs this reply's address template and
            // patch version.
            new_.emplace(*p, VersionCode);
            if (Listener) Listener->OnVerifyStart();
            PatchList broken = local_->VerifyPatches();
            if (!broken.empty() && AllFetchedBefore(broken)) {
                // Fetched in this process and still broken: the host serves
                // bad files. They are not fetched again and again; they are
                // dropped, so the built-in resources serve until the next set.
                DropBroken(broken);
                if (Listener) Listener->OnVerifyFail();
                break;
            }
            if (broken.empty()) {
                // A passed verification ends the repair history, so a file that breaks later gets
                // a fresh download attempt.
                fetched_.clear();
                if (Listener) Listener->OnVerifySuccess();
                if (Listener) Listener->OnPassUpdate();
            } else {
                // The broken entries replace the reply's list while its address template and
                // PatchVersion stay, so the repair runs through the normal download path.
                new_->SetNewPatches(std::move(broken));
                if (Listener)
                    Listener->OnFindPatchUpdate(new_->PatchInfo.value_or(""), new_->TotalPatchSize);
                if (Listener) Listener->OnVerifyFail();
            }
            break;
        }
        default: break;
    }
}

bool UpdateManager::AllFetchedBefore(const PatchList& broken) const {
    // One name not yet fetched is enough to try again: with a and b broken and just a fetched, the
    // result is false and both are offered for download. An empty list gives true, which is why
    // the caller tests for that first.
    for (const auto& [name, p] : broken)
        if (!fetched_.count(name)) return false;
    return true;
}

void UpdateManager::DropBroken(const PatchList& broken) {
    fs::path dir = ResManager::FullDownloadDir();
    for (const auto& [name, p] : broken) {
        engine::Log::Error(std::string(kTag) + "\"" + name +
                           "\" is still broken after it was downloaded again; dropped");
        // A record whose name is not a plain file name loses its index entry, but no path is built
        // from it for deletion.
        if (PatchName::IsPlain(name)) SafeFile::RemoveEntry(dir / name);
        std::erase_if(local_->Patches, [&](const auto& entry) { return entry.first == name; });
    }
    // The total is derived from the patch list, so it is recomputed once the records are gone and
    // before the index is saved.
    local_->CalcTotalSize();
    local_->WriteToFile();
    fetched_.clear();
    if (ResManager* res = ResManager::Ins()) res->ReadDownloadDir();
}

void UpdateManager::GoToMainUpdate() {
    // Nothing happens until a check has reported a main package.
    if (!mainPak_) return;
    if (UrlOpener)
        UrlOpener(mainPak_->URL);
    else
        engine::Log::Info(std::string(kTag) + "main package at " + mainPak_->URL);
}

// Downloads ------------------------------------------------------------------

std::string UpdateManager::PatchUrl(const std::string& baseUrl, const std::string& name,
                                    int32_t version) {
    std::string url = baseUrl;
    // The order cannot mix up the placeholders: the version adds no braces, and EncodeName turns
    // braces in a name into %7B and %7D. With "{0}-{1}", name "a b" and version 3, the result is
    // "a%20b-3".
    ReplaceAll(url, "{1}", std::to_string(version));
    ReplaceAll(url, "{0}", EncodeName(name));
    return url;
}

void UpdateManager::GotoPatchUpdate() {
    if (!new_ || !local_) return;
    // After a no-update reply new_ holds the broken patches, which are already recorded locally;
    // filtering by newer version would drop them, so the list is taken whole. It is shared because
    // the download callbacks outlive this call.
    auto work = std::make_shared<PatchList>(lastType_ != UpdateType::NoUpdate
                                                ? PatchIndex::FilterUpdatePatch(*local_, *new_)
                                                : new_->Patches);
    // Names become file names: refuse the whole list before touching disk.
    for (const auto& [name, p] : *work) {
        if (!PatchName::IsPlain(name)) {
            engine::Log::Error(std::string(kTag) + "refused patch name \"" + name + "\"");
            if (Listener) Listener->OnPatchDownloadFail("Refused patch name: " + name);
            return;
        }
    }
    // Patches recorded from here on belong to this build, so an interrupted
    // run keeps them at the next start.
    local_->Version = VersionCode;
    DownloadStep(std::move(work), 0);
}

void UpdateManager::DownloadStep(std::shared_ptr<PatchList> work, size_t next) {
    const int total = static_cast<int>(work->size());
    fs::path dir = ResManager::FullDownloadDir();
    // Deletions need no request, so a run of them is handled here in one go, up to the next patch
    // that has a file to fetch.
    while (next < work->size() && (*work)[next].second.NeedDelete()) {
        const auto& [name, p] = (*work)[next];
        std::error_code ec;
        fs::remove(dir / name, ec);
        if (Listener) Listener->OnPatchDownloadProgress(name, 1, static_cast<int>(next) + 1, total);
        // Saved after each deletion, so an interruption loses no finished step.
        local_->UpdatePatch(name, p);
        local_->WriteToFile();
        ++next;
    }
    // Also reached directly with an empty work list. PatchVersion moves on just here, so after an
    // interrupted run the next check still reports the old patch version and the remaining patches
    // can be offered again.
    if (next >= work->size()) {
        local_->Version = VersionCode;
        local_->PatchVersion = new_->PatchVersion;
        local_->WriteToFile();
        if (ResManager* res = ResManager::Ins()) res->ReadDownloadDir();
        if (Listener) Listener->OnPatchDownloadFinish();
        // The new check is what leads to verifying the files just installed, once the service
        // answers that there is no update.
        CheckUpdate();
        return;
    }
    // Copied, since the callbacks need these values after this call has returned.
    const std::string name = (*work)[next].first;
    const Patch patch = (*work)[next].second;
    const int position = static_cast<int>(next) + 1;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path part = dir / (std::string(PART_PREFIX) + name);
    // Whatever sits at the temporary's name goes (a link itself, not its
    // target); the client then creates the file new or fails.
    SafeFile::RemoveEntry(part);
    // Noted so that OnDestroy can remove the temporary if the component goes away during the
    // download.
    inFlightPart_ = part;
    std::weak_ptr<void> alive = LifeToken();
    HttpManager::Download(
        PatchUrl(new_->PatchBaseURL.value_or(""), name, patch.Version), part.string(),
        DownloadLimit(patch.Size),
        [this, alive, work, next, name, patch, part](const std::optional<std::string>& error,
                                                     engine::WebRequestPtr) {
            if (alive.expired()) return;
            // Cleared first, because from here on the callback itself either removes the temporary
            // or moves it into place.
            inFlightPart_.clear();
            if (error) {
                SafeFile::RemoveEntry(part);
                engine::Log::Warning(std::string(kTag) + "download of " + name +
                                     " failed: " + *error);
                if (Listener) Listener->OnPatchDownloadFail(*error);
                // Ends the run without trying the remaining entries. Patches placed earlier stay
                // recorded, so a later filtered run need not fetch them again.
                return;
            }
            if (!PlacePatchFile(name)) {
                if (Listener) Listener->OnPatchDownloadFail("Cannot write patch file: " + name);
                return;
            }
            fetched_.insert(name);
            // Recorded after the file is in place: a stop between the two leaves the old record,
            // and the patch is fetched again instead of being listed without its file.
            local_->UpdatePatch(name, patch);
            local_->WriteToFile();
            DownloadStep(work, next + 1);
        },
        [this, alive, name, position, total](float progress) {
            if (alive.expired()) return;
            if (Listener) Listener->OnPatchDownloadProgress(name, progress, position, total);
        },
        0);
}

uint64_t UpdateManager::DownloadLimit(float size) {
    // Written as a negation so that NaN gets the maximum too, like zero and negative sizes.
    if (!(size > 0) || size >= static_cast<float>(MAX_PATCH_BYTES)) return MAX_PATCH_BYTES;
    // A float holds sizes to about one part in 2^24: allow for its rounding.
    auto bytes = static_cast<uint64_t>(std::ceil(static_cast<double>(size) * (1 + 1e-6))) + 16;
    // The slack could lift a size just below the maximum over it, so the result is capped again.
    return std::min(bytes, MAX_PATCH_BYTES);
}

bool UpdateManager::PlacePatchFile(const std::string& name) {
    fs::path dir = ResManager::FullDownloadDir();
    fs::path part = dir / (std::string(PART_PREFIX) + name);
    std::error_code ec;
    // rename replaces a link at the target instead of writing through it.
    fs::rename(part, dir / name, ec);
    // A failed rename leaves the previous file under this name as it was, and the temporary is
    // removed.
    if (ec) {
        SafeFile::RemoveEntry(part);
        return false;
    }
    return true;
}

}  // namespace VelaPlugin::Update
