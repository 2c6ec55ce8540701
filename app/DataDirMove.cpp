/*
 * Decides whether a folder needs moving, then tries two ways in turn, a direct rename and a staged
 * copy. File errors are collected in error codes and decide the outcome and the message. Both
 * paths lose a trailing slash first, since the staging name and the parent folder are derived from
 * the last path component.
 */
#include "app/DataDirMove.h"

#include <unistd.h>

#include <system_error>

namespace app {
namespace fs = std::filesystem;

namespace {

// False for a missing path, for anything but a folder, and for a folder that cannot be listed,
// where the iterator equals the end.
bool HasEntries(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec) && fs::directory_iterator(dir, ec) != fs::directory_iterator();
}

// "/a/data/" has an empty last component, so its parent path is "/a/data".
fs::path WithoutSlash(const fs::path& p) {
    return p.has_filename() ? p : p.parent_path();
}

}  // namespace

// A sibling of the target, "/a/data.moving" for "/a/data", so the copy can take its place by a
// rename.
fs::path DataDirMove::Staging(const fs::path& to) {
    fs::path dir = WithoutSlash(to);
    return dir.parent_path() / (dir.filename().string() + ".moving");
}

DataDirMove::Outcome DataDirMove::Run(const fs::path& fromIn, const fs::path& toIn,
                                      std::string& message, bool rename) {
    const fs::path from = WithoutSlash(fromIn), to = WithoutSlash(toIn);
    std::error_code ec;
    const fs::path staging = Staging(to);
    // A copy an earlier run did not finish is worth nothing.
    if (fs::exists(fs::symlink_status(staging, ec))) fs::remove_all(staging, ec);
    if (!HasEntries(from) || fs::equivalent(from, to, ec)) return Outcome::Nothing;
    if (HasEntries(to)) {
        message =
            "the data folder " + to.string() + " is in use; earlier data stays in " + from.string();
        return Outcome::Kept;
    }
    fs::create_directories(to.parent_path(), ec);
    // One step: rename() replaces an empty folder.
    if (rename) {
        fs::rename(from, to, ec);
        if (!ec) {
            message = "moved the data folder " + from.string() + " to " + to.string();
            return Outcome::Moved;
        }
    }
    fs::copy(from, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec) {
        ::sync();  // the copy is on disk before it replaces anything
        fs::rename(staging, to, ec);
    }
    if (ec) {
        message = "cannot move the data folder " + from.string() + " to " + to.string() + ": " +
                  ec.message();
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return Outcome::Failed;
    }
    ::sync();
    // A failed delete does not change the outcome, since the data is already in its new place.
    fs::remove_all(from, ec);
    message = "moved the data folder " + from.string() + " to " + to.string();
    return Outcome::Moved;
}

}  // namespace app
