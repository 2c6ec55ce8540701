// Fuzz target for the local patch index file (Base64 of DES ciphertext of
// compact JSON), read as the updater reads it at start-up.
//
// The input is read twice: as the file's text itself, which exercises the
// Base64 and DES layers on hostile text, and sealed (encrypted with the
// default key first), so the JSON and the index reading behind the
// encryption are reached as well. Only a CryptoException or a JsonException
// may come out. An index that was read must be consistent (unique names,
// the total size), survive being stored and read again, filter against
// itself to its deletions only, and verify against an empty directory to
// exactly its plain-named downloads.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/Resources.h"
#include "json/JsonException.h"
#include "json/Utf8.h"
#include "online/crypto/CryptoException.h"
#include "online/crypto/DESUtil.h"
#include "online/update/PatchIndex.h"
#include "online/update/PatchName.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/ScratchDir.h"

using VelaPlugin::Data::Json::JsonException;
using VelaPlugin::Data::Json::Utf8;
using VelaPlugin::Security::CryptoException;
using VelaPlugin::Security::DESUtil;
using VelaPlugin::Update::PatchIndex;
using VelaPlugin::Update::PatchList;
using VelaPlugin::Update::PatchName;

namespace {

constexpr int32_t kBuild = 13;

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_patch_index", what);
}

// An empty directory of this process for the verification, removed at exit.
const std::filesystem::path& EmptyDir() {
    static const testing_support::ScratchDir dir([] {
        engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
        fuzz_support::QuietLog();
        return "wc-fuzz-patch";
    }());
    return dir.Path();
}

std::optional<PatchIndex> Read(std::string_view text, bool sealed) {
    try {
        return PatchIndex::ReadStored(text, kBuild);
    } catch (const CryptoException&) {
        if (sealed) Fail("sealed text did not decrypt");
    } catch (const JsonException&) {
    }
    return std::nullopt;
}

// Text the JSON writer keeps as it is: ill-formed UTF-8 is written as
// U+FFFD, so such names come back changed (and may merge).
bool WellFormed(const std::string& s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        std::uint32_t cp = 0;
        const std::size_t length = Utf8::Decode(p, end, cp);
        if (cp == Utf8::kReplacement && length == 1) return false;
        p += length;
    }
    return true;
}

// A single size as it reads back after being written: the writer keeps
// seven significant digits and writes a non-finite value as null (read as 0).
bool SameSize(float written, float read) {
    if (!std::isfinite(written)) return read == 0;
    return std::fabs(written - read) <= 1e-6f * std::fabs(written);
}

void Check(const PatchIndex& index) {
    std::set<std::string> names;
    bool faithful = true;
    float total = 0;
    PatchList deletions, downloads;
    for (const auto& [name, patch] : index.Patches) {
        if (!names.insert(name).second) Fail("a patch name is listed twice");
        faithful = faithful && WellFormed(name) && WellFormed(patch.MD5);
        if (patch.NeedDelete()) {
            deletions.emplace_back(name, patch);
        } else {
            total += patch.Size;
            if (PatchName::IsPlain(name)) downloads.emplace_back(name, patch);
        }
    }
    if (std::isnan(total) != std::isnan(index.TotalPatchSize) ||
        (!std::isnan(total) && total != index.TotalPatchSize))
        Fail("TotalPatchSize is not the sum of the downloads");
    if (PatchIndex::FilterUpdatePatch(index, index) != deletions)
        Fail("an index filtered against itself keeps more than its deletions");
    if (index.VerifyPatches(EmptyDir()) != downloads)
        Fail("an empty directory does not lack exactly the plain-named downloads");

    // Stored and read again: the same index without the template and the
    // announcement (the file keeps the template under another name).
    const std::optional<PatchIndex> again =
        PatchIndex::ReadStored(DESUtil::DefaultEncrypt(index.ToStoredJson()), kBuild + 1);
    if (!again) Fail("a stored index reads back as nothing");
    if (again->Version != index.Version || again->PatchVersion != index.PatchVersion)
        Fail("versions changed through the file");
    if (again->PatchBaseURL || again->PatchInfo) Fail("the file brought back a template");
    if (!faithful) return;
    if (again->Patches.size() != index.Patches.size()) Fail("patch count changed through the file");
    for (std::size_t i = 0; i < index.Patches.size(); ++i) {
        const auto& [name, patch] = index.Patches[i];
        const auto& [readName, read] = again->Patches[i];
        if (name != readName || patch.Version != read.Version || patch.MD5 != read.MD5 ||
            !SameSize(patch.Size, read.Size))
            Fail("a patch changed through the file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_cast<void>(EmptyDir());
    const std::string_view text = fuzz_support::AsText(data, size);
    if (auto index = Read(text, false)) Check(*index);
    if (auto index = Read(DESUtil::DefaultEncrypt(text), true)) Check(*index);
    return 0;
}
