#pragma once
// One patch file of a patch set: its version, its size in the service's
// unit and its MD5 (hexadecimal, either case). An empty MD5 marks a
// deletion: the file of that name must not exist. PatchList keeps patches
// by name in the order the service listed them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VelaPlugin::Update {

struct Patch {
    int32_t Version = 0;
    float Size = 0;
    std::string MD5;

    bool NeedDelete() const { return MD5.empty(); }
    bool operator==(const Patch&) const = default;
};

using PatchList = std::vector<std::pair<std::string, Patch>>;

}  // namespace VelaPlugin::Update
