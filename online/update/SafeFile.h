#pragma once
// SafeFile: file writes in the download directory that follow nothing a
// third party may have planted there. A temporary is always created new
// (O_CREAT | O_EXCL | O_NOFOLLOW): an existing file or link at its name is
// removed first (the link itself, never its target), and when something
// appears there again the write fails instead of going through it. The
// finished temporary is renamed over the target, which replaces a link at
// the target rather than writing through it.

#include <filesystem>
#include <string_view>

namespace VelaPlugin::Update {

class SafeFile {
public:
    // Writes `bytes` to `target` by way of a new temporary next to it.
    static bool WriteReplacing(const std::filesystem::path& target, std::string_view bytes);
    // Removes the entry at `path` itself (a link is not followed); true
    // when nothing is left there.
    static bool RemoveEntry(const std::filesystem::path& path);
    // Whether `path` is a regular file and not a link.
    static bool IsPlainFile(const std::filesystem::path& path);
};

}  // namespace VelaPlugin::Update
