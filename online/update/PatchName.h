#pragma once
// Patch names come from the update service and become file names in the
// download directory, so only plain file names are accepted: not empty, at
// most 255 bytes, no "/" or "\", no ":" and no control characters, not "."
// or "..", and not starting with "." (the directory's own files, the index
// ".patchIndex" and download temporaries, start with a dot).

#include <string_view>

namespace VelaPlugin::Update {

class PatchName {
public:
    PatchName() = delete;
    static bool IsPlain(std::string_view name);
};

}  // namespace VelaPlugin::Update
