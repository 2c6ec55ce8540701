#pragma once
// PatchService: the update service of the loopback reference service. It
// answers the patch updater's check and serves the patch files of one patch
// set from a folder, the one tools/patchpack writes:
//   <patchRoot>/patchset.json  {"Version": build, "PatchVersion": n,
//                               "Info": text, "Patches": {name: {"Version",
//                               "Size", "MD5"}}, optional "MainPak":
//                               {"Version", "URL", "Info"}}
//   <patchRoot>/files/<name>   the current file of every patch
// The set is read again on every request, so a packer run shows at once.
// An empty patchRoot has no set: every check is answered with Type 0.
//
// Routes:
//   POST /api/update/check      form field "P" = {"version", "patchVersion",
//                               ...}; reply {"P": {"Type", ...}} or {"E": text}
//   GET  /PatchDownload/<name>-<version>   the patch file (404 unless the
//                               name is a plain file name listed in the set
//                               with that version)
// Verdicts: a client build below MainPak.Version is offered the package
// (Type 1); a client of another build than the set's gets Type 0 without
// patches; a lower patchVersion gets the whole set (Type 2); otherwise
// Type 0 with the set (used for repairs). Download templates point back at
// the address the request came to.

#include <filesystem>

namespace httplib {
class Server;
}

class PatchService {
public:
    static constexpr const char* CHECK_PATH = "/api/update/check";
    static constexpr const char* DOWNLOAD_PREFIX = "/PatchDownload/";

    explicit PatchService(std::filesystem::path patchRoot);

    // Adds the check and download routes to `http`.
    void Register(httplib::Server& http);

private:
    std::filesystem::path patchRoot_;
};
