/*
 * Wraps file access and the clock for the desktop services. The two writers share WriteAll and
 * report failure by a false result and an optional text; replacing a file goes through a temporary
 * one, while appending writes to the file itself.
 */
#include "platform/desktop/DesktopFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/TimeAndChance.h"

namespace VelaPlugin::Desktop {

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Writes all of `text` to `fd`, retrying short writes and interrupts.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After a short write the rest follows: 10 of 25 bytes written moves p by 10 and leaves
        // 15.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file is not an error here: it gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    return s.str();
}

bool WriteFileAtomic(const fs::path& file, const std::string& text, std::string* error) {
    std::error_code ec;
    // A failure here is not reported by itself; the open below then fails and gives the reason.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // One temporary name per process, so two processes sharing a data
    // directory do not write into each other's temporary file.
    fs::path tmp = file;
    tmp += ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, std::string("cannot create the temporary file: ") + std::strerror(errno));
        return false;
    }
    // Synced before the rename, so the new name does not come to stand for contents that are not
    // yet on disk.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved because close may overwrite errno before the message is built.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        SetError(error, std::string("cannot write the file: ") + std::strerror(savedErrno));
    }
    return ok;
}

bool AppendLine(const fs::path& file, const std::string& line, std::string* error) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // O_APPEND: every write lands at the end, also with other writers.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, std::string("cannot open the file: ") + std::strerror(errno));
        return false;
    }
    // The newline joins the text first, so both normally go out in a single write and another
    // appender cannot get between them.
    bool ok = WriteAll(fd, line + "\n");
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok)
        SetError(error, std::string("cannot append to the file: ") + std::strerror(savedErrno));
    return ok;
}

int64_t NowEpochMillis() {
    // Floor rounds towards the past: 1.2345 s gives 1234.
    return static_cast<int64_t>(std::floor(engine::TimeAndChance::Current().UtcSeconds() * 1000.0));
}

}  // namespace VelaPlugin::Desktop
