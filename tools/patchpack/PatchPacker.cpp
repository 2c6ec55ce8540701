/*
 * Packs changed resource files into patches and describes them in patchset.json. The Add calls
 * only note paths and names, keyed by patch name, and leave the output folder alone. Write then
 * reads the sources, so they must still exist by that time, merges the result into the
 * patchset.json of the previous run and saves it last. Order matters between the calls: adding a
 * file takes back an earlier deletion of its name, and AddDeleted drops a bundle noted before.
 * Methods that return false leave the reason in error_.
 */
#include "tools/patchpack/PatchPacker.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "json/Json.h"
#include "online/crypto/MD5Util.h"
#include "online/res/BundleWriter.h"

namespace tools::patchpack {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Data::Json::JObjectPtr;
using VelaPlugin::Data::Json::JToken;

namespace {

// An empty file gives an empty string, a file that cannot be opened gives no value; AddDiff relies
// on the difference to recognise new files.
std::optional<std::string> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes a neighbouring .tmp file and renames it over the target, so a failed write leaves the
// previous file as it was.
bool WriteAll(const fs::path& file, const std::string& bytes) {
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

// Relative "/"-separated paths of every regular file below `root`, sorted.
std::vector<std::string> ListFiles(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    // Errors end the walk instead of throwing, so a folder that does not exist gives an empty
    // list.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_regular_file(ec))
            out.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    // Directory order is unspecified; sorting makes repeated runs handle files, and hit a first
    // error, in the same order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

PatchPacker::PatchPacker(fs::path outDir) : out_(std::move(outDir)) {}

void PatchPacker::SetMainPak(int32_t version, std::string url, std::string info) {
    mainPak_ = MainPak{version, std::move(url), std::move(info)};
}

// Joins the folders and the file name without its last extension: "UI/Shop/Main.json" becomes
// "UI_!_Shop_!_Main". "UI/Shop/Main.png" gets the same name, so both files end up in one bundle.
std::optional<std::string> PatchPacker::PatchNameFor(const std::string& relative) {
    fs::path p(relative);
    if (relative.empty() || p.is_absolute() || relative.find('\\') != std::string::npos)
        return std::nullopt;
    std::string name;
    for (const auto& part : p.parent_path()) {
        std::string s = part.string();
        // A name must stay a single file name below the output's files folder, so steps such as
        // ".." are refused.
        if (s == ".." || s == "." || s.empty()) return std::nullopt;
        name += s + "_!_";
    }
    std::string stem = p.stem().string();
    if (stem.empty() || stem.front() == '.') return std::nullopt;
    if (name.empty() && stem.front() == '.') return std::nullopt;
    return name + stem;
}

bool PatchPacker::AddChanged(const fs::path& root, const std::string& relative) {
    auto name = PatchNameFor(relative);
    if (!name) return Fail("not a resource path: " + relative);
    fs::path file = root / relative;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return Fail("no such file: " + file.string());
    // Inside the bundle the entry keeps its extension, which tells files of one patch name apart.
    // Adding the same path again, even from another root, replaces the source.
    bundles_[*name][fs::path(relative).filename().string()] = file;
    deleted_.erase(*name);
    return true;
}

// One file without a valid patch name, such as a hidden ".cache", stops the whole tree; files
// added before it stay noted.
bool PatchPacker::AddChangedTree(const fs::path& root) {
    for (const auto& rel : ListFiles(root))
        if (!AddChanged(root, rel)) return false;
    return true;
}

// Works in two passes over the new files: the first finds the names with a new or different file,
// the second adds all files of those names. The old tree is needed only for comparison and for
// names that vanished.
bool PatchPacker::AddDiff(const fs::path& oldRoot, const fs::path& newRoot) {
    std::vector<std::string> oldFiles = ListFiles(oldRoot);
    std::vector<std::string> newFiles = ListFiles(newRoot);
    std::set<std::string> changedNames;
    for (const auto& rel : newFiles) {
        auto before = ReadAll(oldRoot / rel);
        auto now = ReadAll(newRoot / rel);
        // No old content means the file is new; otherwise the bytes are compared, not dates or
        // sizes.
        if (!before || before != now) {
            auto name = PatchNameFor(rel);
            if (!name) return Fail("not a resource path: " + rel);
            changedNames.insert(*name);
        }
    }
    // A changed bundle carries every new file of its name, so siblings of
    // another type ("Shop.png" beside "Shop.json") stay available.
    for (const auto& rel : newFiles) {
        auto name = PatchNameFor(rel);
        if (name && changedNames.count(*name) && !AddChanged(newRoot, rel)) return false;
    }
    std::set<std::string> stillThere;
    for (const auto& rel : newFiles)
        if (auto n = PatchNameFor(rel)) stillThere.insert(*n);
    for (const auto& rel : oldFiles) {
        auto name = PatchNameFor(rel);
        // A name is deleted only when no new file bears it: if "Shop.png" goes but "Shop.json"
        // stays, "Shop" is not deleted.
        if (name && !stillThere.count(*name)) deleted_.insert(*name);
    }
    return true;
}

// The bytes are shipped as they are, without a bundle. The name is the stem alone, with no folder
// part: "data/words.bin" becomes "words".
bool PatchPacker::AddRaw(const fs::path& file) {
    std::string stem = file.stem().string();
    std::error_code ec;
    if (stem.empty() || stem.front() == '.' || !fs::is_regular_file(file, ec))
        return Fail("not a data file: " + file.string());
    raw_[stem] = file;
    deleted_.erase(stem);
    return true;
}

void PatchPacker::AddDeleted(const std::string& relative) {
    // A path that yields no patch name is ignored without an error.
    if (auto name = PatchNameFor(relative)) {
        deleted_.insert(*name);
        bundles_.erase(*name);
    }
}

std::vector<std::string> PatchPacker::Touched() const {
    // The set merges names noted in more than one place and returns them sorted.
    std::set<std::string> all(deleted_.begin(), deleted_.end());
    for (const auto& [n, e] : bundles_)
        all.insert(n);
    for (const auto& [n, f] : raw_)
        all.insert(n);
    return {all.begin(), all.end()};
}

bool PatchPacker::Fail(std::string text) {
    error_ = std::move(text);
    return false;
}

bool PatchPacker::Write() {
    std::error_code ec;
    fs::create_directories(out_ / "files", ec);
    if (ec) return Fail("cannot create " + (out_ / "files").string());

    // The previous set, carried forward.
    JObjectPtr old = std::make_shared<JObject>();
    if (auto text = ReadAll(out_ / "patchset.json")) {
        old = JObject::OptParse(*text, nullptr);
        // Stopping here keeps an unreadable set from being replaced by one that has lost its
        // earlier patches.
        if (!old) return Fail("patchset.json in the output folder is not a JSON object");
    }
    // Unless a version was set, the stored one goes up by one: 7 becomes 8, and a first run starts
    // at 1.
    const int32_t version = patchVersion_.value_or((*old)["PatchVersion"]->OptInt(0) + 1);
    auto set = std::make_shared<JObject>();
    set->Add("Version", build_.value_or((*old)["Version"]->OptInt(0)));
    set->Add("PatchVersion", version);
    set->Add("Info", info_.value_or((*old)["Info"]->OptString()));
    if (mainPak_) {
        auto m = std::make_shared<JObject>();
        m->Add("Version", mainPak_->version);
        m->Add("URL", mainPak_->url);
        m->Add("Info", mainPak_->info);
        set->Add("MainPak", JToken::From(m));
    } else if ((*old)["MainPak"]->IsObject()) {
        set->Add("MainPak", JToken::From(JObject::OptParse((*old)["MainPak"]->ToString())));
    }
    // Parsing the text again gives a separate object to edit. Patches not touched in this run keep
    // their entries and their older versions.
    auto patches = JObject::OptParse((*old)["Patches"]->OptObject()->ToString());

    // Writes the file first and adds its entry only on success. Size and MD5 describe the bytes as
    // stored, for a bundle the finished archive and not its contents.
    auto record = [&](const std::string& name, const std::string& bytes) -> bool {
        if (!WriteAll(out_ / "files" / name, bytes)) return Fail("cannot write patch " + name);
        auto r = std::make_shared<JObject>();
        r->Add("Version", version);
        r->Add("Size", static_cast<float>(bytes.size()));
        r->Add("MD5", VelaPlugin::Security::MD5Util::GetMD5(bytes));
        patches->Add(name, JToken::From(r));
        return true;
    };
    for (const auto& [name, entries] : bundles_) {
        VelaPlugin::Update::BundleWriter w;
        for (const auto& [entry, file] : entries) {
            auto bytes = ReadAll(file);
            if (!bytes) return Fail("cannot read " + file.string());
            w.Add(entry, *bytes);
        }
        std::vector<uint8_t> zip = w.Build();
        if (zip.empty()) return Fail("cannot build the bundle " + name);
        if (!record(name, std::string(zip.begin(), zip.end()))) return false;
    }
    for (const auto& [name, file] : raw_) {
        auto bytes = ReadAll(file);
        if (!bytes) return Fail("cannot read " + file.string());
        if (!record(name, *bytes)) return false;
    }
    // A deletion stays in the list as an entry with size 0 and the new version, while its file is
    // removed. The error code is not checked, because the file may never have existed here.
    for (const auto& name : deleted_) {
        auto r = std::make_shared<JObject>();
        r->Add("Version", version);
        r->Add("Size", 0.0f);
        r->Add("MD5", "");
        patches->Add(name, JToken::From(r));
        fs::remove(out_ / "files" / name, ec);
    }
    set->Add("Patches", JToken::From(patches));
    // Saved last, so a failure further up leaves the old patchset.json in place, and a repeated
    // run counts up from the same version again.
    if (!WriteAll(out_ / "patchset.json", set->ToFormatString()))
        return Fail("cannot write patchset.json");
    return true;
}

}  // namespace tools::patchpack
