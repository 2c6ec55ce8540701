/*
 * Offers game updates from a folder on disk over two HTTP routes. The check route compares the
 * client's build and patch numbers with patchset.json and answers with a new main package, a set
 * of patches or no update; the download route serves one patch file that the set lists. Both read
 * patchset.json anew for each request, so edits to it count without a restart.
 */
#include "server/PatchService.h"

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "json/Json.h"

namespace {

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Data::Json::JObjectPtr;
using VelaPlugin::Data::Json::JToken;

// Patch names served as files: plain file names only.
bool PlainName(const std::string& name) {
    // Rejecting a leading dot rules out ".." as well as hidden files.
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII UTF-8 characters are negative and would
        // fall below 0x20; the cast keeps such names allowed.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

std::optional<std::string> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The patch set, or null when the folder holds none (no update to offer).
JObjectPtr LoadSet(const fs::path& root) {
    // With an empty root the path below would point into the working directory.
    if (root.empty()) return nullptr;  // no patch folder: nothing to offer
    auto text = ReadAll(root / "patchset.json");
    if (!text) return nullptr;
    // Text that does not parse gives null too, so a broken set is treated like a missing one.
    JObjectPtr set = JObject::OptParse(*text, nullptr);
    return set;
}

void Reply(httplib::Response& res, const JObjectPtr& body) {
    res.set_content(body->ToString(), "application/json; charset=utf-8");
}

// Leaves the HTTP status alone, so a caller recognises failure by "E" in place of "P".
void ReplyError(httplib::Response& res, const std::string& text) {
    auto body = std::make_shared<JObject>();
    body->Add("E", text);
    Reply(res, body);
}

}  // namespace

PatchService::PatchService(std::filesystem::path patchRoot) : patchRoot_(std::move(patchRoot)) {}

void PatchService::Register(httplib::Server& http) {
    // The handlers capture this copy by value, so they do not depend on the object.
    const fs::path root = patchRoot_;

    http.Post(CHECK_PATH, [root](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_param("P")) return ReplyError(res, "missing P");
        JObjectPtr ask = JObject::OptParse(req.get_param_value("P"), nullptr);
        if (!ask) return ReplyError(res, "P is not a JSON object");
        const int32_t version = (*ask)["version"]->OptInt(0);
        const int32_t patchVersion = (*ask)["patchVersion"]->OptInt(0);

        auto p = std::make_shared<JObject>();
        JObjectPtr set = LoadSet(root);
        if (!set) {
            p->Add("Type", 0);
            p->Add("Version", version);
        } else if (auto main = (*set)["MainPak"]->OptObject(nullptr);
                   main && version < (*main)["Version"]->OptInt(0)) {
            p->Add("Type", 1);
            p->Add("Version", (*main)["Version"]->OptInt(0));
            p->Add("URL", (*main)["URL"]->OptString());
            p->Add("Info", (*main)["Info"]->OptString());
        } else {
            // A set without "Version" counts as made for the client's build.
            const int32_t setBuild = (*set)["Version"]->OptInt(version);
            const int32_t setPatch = (*set)["PatchVersion"]->OptInt(0);
            const bool sameBuild = setBuild == version;
            // Patches are offered for the same build only: with build 7 on both sides, client
            // patch 2 and set patch 5 give type 2, while equal patches give 0.
            p->Add("Type", sameBuild && patchVersion < setPatch ? 2 : 0);
            p->Add("Version", version);
            p->Add("PatchVersion", sameBuild ? setPatch : 0);
            p->Add("Info", (*set)["Info"]->OptString());
            // {0} and {1} stay in the text as places for name and version, the form the download
            // route splits.
            p->Add("URL", "http://" + req.get_header_value("Host") + DOWNLOAD_PREFIX + "{0}-{1}");
            // Re-parsed copy: the tokens of the loaded set stay where they are.
            JObjectPtr patches = sameBuild
                                     ? JObject::OptParse((*set)["Patches"]->OptObject()->ToString())
                                     : std::make_shared<JObject>();
            p->Add("Patches", JToken::From(patches));
        }
        auto body = std::make_shared<JObject>();
        body->Add("P", JToken::From(p));
        Reply(res, body);
    });

    http.Get(R"(/PatchDownload/(.+))", [root](const httplib::Request& req, httplib::Response& res) {
        // "<name>-<version>"; names may hold "-", the version is the last part.
        const std::string tail = req.matches[1];
        // "map-01-3" splits into "map-01" and "3".
        size_t dash = tail.rfind('-');
        JObjectPtr set = LoadSet(root);
        if (dash == std::string::npos || !set) {
            res.status = 404;
            return;
        }
        const std::string name = tail.substr(0, dash);
        const std::string version = tail.substr(dash + 1);
        auto record = (*set)["Patches"]->OptObject()->operator[](name)->OptObject(nullptr);
        // The file is read only when the name is plain, the set lists it with an MD5, and the
        // version is written just as the number prints: "03" does not match 3.
        if (!PlainName(name) || !record || (*record)["MD5"]->OptString().empty() ||
            std::to_string((*record)["Version"]->OptInt(0)) != version) {
            res.status = 404;
            return;
        }
        auto bytes = ReadAll(root / "files" / name);
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.set_content(std::move(*bytes), "application/octet-stream");
    });
}
