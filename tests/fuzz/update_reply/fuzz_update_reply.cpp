// Fuzz target for the update-check reply, read as the updater reads it
// before acting on it.
//
// Any text gives a verdict without throwing. A readable verdict builds the
// patch index and the main-package index the manager would build from "P";
// the patch index is filtered against an empty local index and a local
// index holding the same patches, and every patch that would be fetched
// gets its download address (the name only percent-encoded, never raw
// separators) and the file-name check.

#include <cstddef>
#include <cstdint>
#include <string>

#include "online/update/MainPakIndex.h"
#include "online/update/PatchIndex.h"
#include "online/update/PatchName.h"
#include "online/update/UpdateManager.h"
#include "tests/fuzz/FuzzSupport.h"

using VelaPlugin::Update::MainPakIndex;
using VelaPlugin::Update::PatchIndex;
using VelaPlugin::Update::PatchName;
using VelaPlugin::Update::UpdateManager;

namespace {

constexpr int32_t kBuild = 13;

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_update_reply", what);
}

void CheckPatchIndex(const PatchIndex& server) {
    const PatchIndex empty;
    if (PatchIndex::FilterUpdatePatch(empty, server) != server.Patches)
        Fail("against an empty index every server patch is needed");

    PatchIndex same;
    same.SetNewPatches(server.Patches);
    for (const auto& [name, patch] : PatchIndex::FilterUpdatePatch(same, server)) {
        if (!patch.NeedDelete()) Fail("an installed patch of the same version is fetched again");
    }

    for (const auto& [name, patch] : server.Patches) {
        static_cast<void>(PatchName::IsPlain(name));
        const std::string url = UpdateManager::PatchUrl("http://h/{0}/{1}", name, patch.Version);
        if (url.rfind("http://h/", 0) != 0) Fail("the address lost its template");
        const std::string tail = url.substr(9);
        const std::size_t slash = tail.find('/');
        if (slash == std::string::npos || tail.find('/', slash + 1) != std::string::npos)
            Fail("a patch name put a separator into its address");
        if (tail.substr(slash + 1) != std::to_string(patch.Version))
            Fail("the address does not end in the version");
        for (unsigned char c : tail)
            if (c <= 0x20 || c >= 0x7f) Fail("the address holds a raw byte of the name");
    }
    // The reply's template itself, with every patch.
    for (const auto& [name, patch] : server.Patches)
        static_cast<void>(UpdateManager::PatchUrl(server.PatchBaseURL.value_or(""), name, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    const std::string body(fuzz_support::AsText(data, size));
    const UpdateManager::CheckReply reply = UpdateManager::ReadCheckReply(body);
    if (!reply.readable) {
        if (reply.error || reply.p) Fail("an unreadable reply carries a verdict");
        return 0;
    }
    if (reply.error) {
        if (reply.p) Fail("an error reply carries an index");
        return 0;
    }
    if (!reply.p) Fail("a readable reply without \"P\" must read as {}");

    const PatchIndex server(*reply.p, kBuild);
    CheckPatchIndex(server);
    const MainPakIndex main(*reply.p, kBuild);
    static_cast<void>(main.URL.size() + main.Info.size());
    return 0;
}
