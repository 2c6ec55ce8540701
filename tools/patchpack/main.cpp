// patchpack: turns changed resources into the update service's patch set.
//
//   patchpack --out DIR [--build N] [--patch-version N] [--info TEXT]
//             [--changed DIR] [--old DIR --new DIR] [--raw FILE]...
//             [--delete PATH]... [--main-pak VERSION URL INFO]
//
// Prints the patch names it wrote. Exit 0 on success, 1 on failure, 2 on
// bad arguments.

#include <climits>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/patchpack/PatchPacker.h"

namespace {

int Usage() {
    std::cerr << "usage: patchpack --out DIR [--build N] [--patch-version N] [--info TEXT]\n"
                 "                 [--changed DIR] [--old DIR --new DIR] [--raw FILE]...\n"
                 "                 [--delete PATH]... [--main-pak VERSION URL INFO]\n";
    return 2;
}

// Accepts a number only when the whole text is used up: "12" gives 12, while "12x" stops after two
// characters and is refused. stol throws on text without a number or a value too large for long,
// and the catch turns that into false. out is written only on success.
bool ParseInt(const std::string& s, int32_t& out) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int32_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, changed, oldDir, newDir;
    std::vector<std::string> raws, deletes;
    std::optional<int32_t> build, patchVersion, mainVersion;
    std::optional<std::string> info;
    std::string mainUrl, mainInfo;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i then steps past it. If the flag is the
        // last argument this returns false, no branch continues and the loop ends in Usage(). a
        // still names the flag afterwards, because it refers to the element and not to the index.
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        int32_t n = 0;
        if (a == "--out" && next(out)) continue;
        if (a == "--changed" && next(changed)) continue;
        if (a == "--old" && next(oldDir)) continue;
        if (a == "--new" && next(newDir)) continue;
        if (a == "--raw" && next(v)) {
            raws.push_back(v);
            continue;
        }
        if (a == "--delete" && next(v)) {
            deletes.push_back(v);
            continue;
        }
        if (a == "--info" && next(v)) {
            info = v;
            continue;
        }
        if ((a == "--build" || a == "--patch-version") && next(v) && ParseInt(v, n)) {
            (a == "--build" ? build : patchVersion) = n;
            continue;
        }
        // The && chain reads the three values in order, and mainVersion is set only after all of
        // them arrived, so it also vouches for mainUrl and mainInfo below.
        if (a == "--main-pak" && next(v) && ParseInt(v, n) && next(mainUrl) && next(mainInfo)) {
            mainVersion = n;
            continue;
        }
        return Usage();
    }
    // --old and --new count only as a pair, and at least one source of changes is required:
    // --build or --info alone is refused.
    if (out.empty() || (oldDir.empty() != newDir.empty()) ||
        (changed.empty() && oldDir.empty() && raws.empty() && deletes.empty()))
        return Usage();

    tools::patchpack::PatchPacker packer(out);
    if (build) packer.SetBuild(*build);
    if (patchVersion) packer.SetPatchVersion(*patchVersion);
    if (info) packer.SetInfo(*info);
    if (mainVersion) packer.SetMainPak(*mainVersion, mainUrl, mainInfo);
    // Once a step fails, && skips the later Add calls and Write, so nothing is written from a
    // partial set of inputs. AddDeleted reports no result and runs regardless.
    bool ok = true;
    if (!changed.empty()) ok = ok && packer.AddChangedTree(changed);
    if (!oldDir.empty()) ok = ok && packer.AddDiff(oldDir, newDir);
    for (const auto& r : raws)
        ok = ok && packer.AddRaw(r);
    for (const auto& d : deletes)
        packer.AddDeleted(d);
    ok = ok && packer.Write();
    if (!ok) {
        std::cerr << "patchpack: " << packer.error() << "\n";
        return 1;
    }
    for (const auto& name : packer.Touched())
        std::cout << name << "\n";
    return 0;
}
