/*
 * Replaces a file by writing a sibling temporary and renaming it over the target, with file system
 * errors turned into a false result.
 */
#include "online/update/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace VelaPlugin::Update {

namespace fs = std::filesystem;

bool SafeFile::RemoveEntry(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);  // removes a link, not what it points at
    // symlink_status looks at the entry itself, so a dangling link still counts as present.
    return !fs::exists(fs::symlink_status(path, ec));
}

bool SafeFile::IsPlainFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

bool SafeFile::WriteReplacing(const fs::path& target, std::string_view bytes) {
    fs::path tmp = target;
    tmp += ".tmp";
    if (!RemoveEntry(tmp)) return false;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    const char* data = bytes.data();
    size_t left = bytes.size();
    // write may accept fewer bytes than asked, so the loop advances by what was taken.
    while (ok && left > 0) {
        ssize_t w = ::write(fd, data, left);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) {
            data += w;
            left -= static_cast<size_t>(w);
        }
    }
    // Synced before the rename so the target's name does not get ahead of its contents; close
    // stands left of && so it runs after a failure too.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, target, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace VelaPlugin::Update
