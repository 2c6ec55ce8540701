/*
 * Reads and writes whole files, with the text forms built on the byte forms. Reading text chooses
 * the encoding by the byte-order mark. Writing fills a temporary file and renames it over the
 * target, so readers find either the old content or the new, never a part.
 */
#include "online/crypto/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "online/crypto/Utf16.h"

namespace VelaPlugin::Security {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// write() may accept fewer bytes than asked, so the loop advances by what was taken, and it
// repeats a call interrupted by a signal. On false, errno still holds the cause.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Bytes TextFile::ReadAllBytes(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) Fail("cannot read the file", path, EISDIR);
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open the file", path, errno != 0 ? errno : ENOENT);
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) Fail("cannot read the file", path, EIO);
    return bytes;
}

std::string TextFile::ReadAllText(const fs::path& path) {
    Bytes bytes = ReadAllBytes(path);
    std::span<const std::uint8_t> all(bytes);
    if (all.size() >= 3 && all[0] == 0xEF && all[1] == 0xBB && all[2] == 0xBF)
        return std::string(bytes.begin() + 3, bytes.end());
    if (all.size() >= 2 &&
        ((all[0] == 0xFF && all[1] == 0xFE) || (all[0] == 0xFE && all[1] == 0xFF))) {
        bool little = all[0] == 0xFF;
        // Rounds down to whole 16-bit units: a 7-byte file has 5 bytes after the mark, of which 4
        // are converted and the last becomes U+FFFD below.
        auto body = all.subspan(2, (all.size() - 2) & ~std::size_t{1});
        auto units = little ? Utf16::FromLittleEndian(body) : Utf16::FromBigEndian(body);
        std::string text = Utf16::ToUtf8Lenient(*units);
        if (all.size() % 2 != 0) text += "\xEF\xBF\xBD";  // a dangling odd byte
        return text;
    }
    return std::string(bytes.begin(), bytes.end());
}

void TextFile::WriteAllBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    fs::path tmp = path;
    // Being beside the target keeps the rename within one directory; O_TRUNC clears any leftover
    // from an interrupted write.
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create the file", tmp, errno);
    // The data is flushed before the rename, so that a crash cannot leave the final name on
    // incomplete content.
    bool ok = WriteFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Saved at once because close() may overwrite errno; a close error counts only if nothing
    // failed earlier.
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The rename runs only when all went well, so ok still being true inside means the rename
    // failed. Its errno is taken before unlink can change it.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (ok) error = errno;
        ::unlink(tmp.c_str());
        Fail("cannot write the file", path, error);
    }
}

void TextFile::WriteAllText(const fs::path& path, std::string_view text) {
    WriteAllBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace VelaPlugin::Security
