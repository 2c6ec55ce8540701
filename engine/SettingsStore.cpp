/*
 * Keeps typed settings in an ordered map and stores them as a text file with a header, one line
 * per entry and an end line holding the entry count and a checksum. Changes mark the store dirty,
 * and Tick saves it once the delay has passed. A save writes a temporary file, flushes it and
 * renames it over the old one, so an interruption leaves the last complete save in place. Load
 * accepts only the exact spelling Serialize writes and moves an unusable file aside rather than
 * letting a later save overwrite it.
 */
#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/Log.h"
#include "engine/TimeAndChance.h"
#include "json/NumberText.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Begins with kMagic, which lets Parse tell another version of the format from a foreign file.
// Load treats both alike and moves the file aside, so changing the number here makes existing
// files unusable.
constexpr std::string_view kHeader = "wcsettings 1\n";
constexpr std::string_view kMagic = "wcsettings ";
constexpr std::string_view kTrailerTag = "end ";

// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320), as zlib computes it,
// eight bytes a step ("slicing by 8"): table k maps a byte to its CRC
// contribution when k more bytes follow it.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Each table takes the previous one's entry through one more zero byte, which is what moves a
    // byte's contribution one place further from the end.
    for (size_t k = 1; k < 8; ++k) {
        for (size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
    return t;
}
constexpr CrcTables kCrc = MakeCrcTables();

// Built from single bytes, so the result depends neither on the machine's byte order nor on the
// alignment of `p`.
uint32_t Load32LittleEndian(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The running CRC is folded into the first four bytes of each block. The block's first byte has
// seven more after it and so uses table 7, the last uses table 0. Up to seven remaining bytes go
// one at a time; empty data gives 0.
uint32_t Crc32(std::string_view data) {
    auto* p = reinterpret_cast<const unsigned char*>(data.data());
    size_t n = data.size();
    uint32_t c = 0xFFFFFFFFu;
    for (; n >= 8; p += 8, n -= 8) {
        uint32_t lo = Load32LittleEndian(p) ^ c;
        uint32_t hi = Load32LittleEndian(p + 4);
        c = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^
            kCrc[4][lo >> 24] ^ kCrc[3][hi & 0xFF] ^ kCrc[2][(hi >> 8) & 0xFF] ^
            kCrc[1][(hi >> 16) & 0xFF] ^ kCrc[0][hi >> 24];
    }
    for (; n > 0; ++p, --n)
        c = kCrc[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// --- Field encoding -------------------------------------------------------

constexpr char kHexUpper[] = "0123456789ABCDEF";

// Space and newline separate fields and lines, and '%' starts an escape, so none may appear raw.
// Bytes from 0x80 up pass unchanged, which leaves UTF-8 text readable in the file.
bool NeedsEscape(unsigned char b) {
    return b <= 0x20 || b == 0x7F || b == '%';
}

// Copies the runs between escaped bytes in one piece: "a b%" becomes "a%20b%25".
void AppendEscaped(std::string& out, std::string_view field) {
    size_t start = 0;
    for (size_t i = 0; i < field.size(); ++i) {
        auto b = static_cast<unsigned char>(field[i]);
        if (!NeedsEscape(b)) continue;
        out.append(field.data() + start, i - start);
        const char escape[3] = {'%', kHexUpper[b >> 4], kHexUpper[b & 0xF]};
        out.append(escape, 3);
        start = i + 1;
    }
    out.append(field.data() + start, field.size() - start);
}

int HexDigitUpper(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts only what AppendEscaped writes: every escape is "%XX" with upper
// case digits and stands for a byte that had to be escaped.
bool Unescape(std::string_view field, std::string& out) {
    out.clear();
    out.reserve(field.size());
    size_t i = 0;
    while (i < field.size()) {
        size_t run = i;
        while (run < field.size() && field[run] != '%') {
            if (NeedsEscape(static_cast<unsigned char>(field[run]))) return false;
            ++run;
        }
        out.append(field.data() + i, run - i);
        if (run == field.size()) break;
        // Both digits must lie inside the field: "a%2" has '%' at 1 and size 3, so 1 + 2 >= 3
        // refuses it, while "a%20" with size 4 passes.
        if (run + 2 >= field.size()) return false;
        int hi = HexDigitUpper(field[run + 1]);
        int lo = HexDigitUpper(field[run + 2]);
        if (hi < 0 || lo < 0) return false;
        auto decoded = static_cast<unsigned char>(hi * 16 + lo);
        // "%41" is refused because 'A' is written plainly. Each text thus has exactly one
        // encoding.
        if (!NeedsEscape(decoded)) return false;
        out += static_cast<char>(decoded);
        i = run + 3;
    }
    return true;
}

// --- Numbers --------------------------------------------------------------

template <typename T>
void AppendNumber(std::string& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // One spelling of the non-finite values whatever the C++ library
        // (libc++ writes a negative NaN as "-nan(ind)").
        if (!std::isfinite(value)) {
            if (std::signbit(value)) out += '-';
            out += std::isnan(value) ? "nan" : "inf";
            return;
        }
    }
    // Ample for the shortest round-trip form of a float and for 64-bit integers, so the conversion
    // result is not tested for overflow.
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

// Parses `text` as a T and insists that formatting the result gives `text`
// back, so only the canonical spelling written by AppendNumber is accepted.
template <typename T>
bool ParseCanonical(std::string_view text, T& value) {
    // Has to come first, because the float branch looks at the front character.
    if (text.empty()) return false;
    if constexpr (std::is_same_v<T, float>) {
        // Decimal text goes through the locale-independent reader; the
        // non-finite spellings AppendNumber writes are taken as they are.
        using VelaPlugin::Data::Json::NumberText;
        bool negative = text.front() == '-';
        std::string_view magnitude = negative ? text.substr(1) : text;
        if (magnitude == "inf" || magnitude == "nan") {
            value = magnitude == "inf" ? std::numeric_limits<float>::infinity()
                                       : std::numeric_limits<float>::quiet_NaN();
            // Negating also flips the sign bit of a NaN, so "-nan" formats back to itself in the
            // check below.
            if (negative) value = -value;
        } else if (NumberText::ParseFloat(text, value) != NumberText::FloatResult::Ok) {
            return false;
        }
    } else {
        auto res = std::from_chars(text.data(), text.data() + text.size(), value);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    }
    std::string again;
    AppendNumber(again, value);
    // "007" reads as 7 and formats as "7", so it is refused; so is "-0" for an integer.
    return again == text;
}

// Takes exactly eight lower case digits, the form AppendCrc writes. On failure `crc` may hold a
// partial value.
bool ParseCrc(std::string_view text, uint32_t& crc) {
    if (text.size() != 8) return false;
    crc = 0;
    for (char c : text) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        crc = crc << 4 | static_cast<uint32_t>(d);
    }
    return true;
}

// Goes from the highest four bits to the lowest and keeps leading zeros: 0x1F gives "0000001f".
void AppendCrc(std::string& out, uint32_t crc) {
    static constexpr char kHexLower[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kHexLower[(crc >> shift) & 0xF];
}

// Decides whether Put has anything to store. Values of different types differ even when their
// numbers agree, so replacing the integer 1 by the float 1 is a change.
bool SameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
    if (a.index() != b.index()) return false;
    // Floats compare by bits so that 0 and -0 differ and NaN equals itself.
    if (auto* fa = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// --- Files ----------------------------------------------------------------

// Reads the whole file. Returns 0 on success, else the errno of the failure
// (ENOENT when the file does not exist).
int ReadWholeFile(const fs::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    out.clear();
    struct stat st {};
    // The size only spares reallocations. The loop below reads until end of file, so a failed
    // fstat or a file of another length does no harm.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    int err = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    return err;
}

// write may take less than it was given: if 60 of 100 bytes are accepted, the next round offers
// the remaining 40. An interrupted call is repeated with the same data.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// Writes `data` to `tmp` and flushes it to the device. Returns 0 or an errno,
// with `step` naming what failed.
int WriteDurably(const fs::path& tmp, std::string_view data, const char*& step) {
    // `step` is set before each operation, so on failure it names the one that failed.
    step = "create";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    step = "write";
    int err = WriteAll(fd, data);
    if (err == 0) {
        step = "flush";
        // The data must reach the device before the caller renames the file; otherwise a power
        // loss could leave the final name on incomplete contents.
        if (::fsync(fd) != 0) err = errno;
    }
    // The descriptor is closed on each path, but a close error is reported only when nothing
    // failed earlier, which keeps the first cause.
    if (::close(fd) != 0 && err == 0) {
        step = "close";
        err = errno;
    }
    return err;
}

// Flushes a directory entry change (the rename) to the device. File systems
// that cannot sync directories report EINVAL; there is nothing more to do.
int SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
    ::close(fd);
    return err;
}

// A bare file name has no parent part; "." stands for the working directory so that it can be
// opened and flushed.
fs::path ParentOf(const fs::path& file) {
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Lies in the same directory as the store file, because rename replaces a file in one step only
// within a file system.
fs::path TempPathOf(const fs::path& file) {
    return fs::path(file.string() + ".tmp");
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// --- Format ---------------------------------------------------------------

std::string SettingsStore::Serialize(const std::map<std::string, Value>& values) {
    // Example: the integer "a" = 5 and the text "name" = "x y" give the lines "i a 5" and "s name
    // x%20y" after the header, then "end 2 " and eight checksum digits. The map's key order makes
    // equal contents produce equal bytes, and Parse relies on that order.
    std::string out;
    out.reserve(64 + values.size() * 48);
    out += kHeader;
    for (const auto& [key, value] : values) {
        // Indexed by the variant's alternative, so the letters must stay in the order of the types
        // in Value.
        static constexpr char kTags[] = {'i', 'f', 's'};
        out += kTags[value.index()];
        out += ' ';
        AppendEscaped(out, key);
        out += ' ';
        if (auto* i = std::get_if<int32_t>(&value)) {
            AppendNumber(out, *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            AppendNumber(out, *f);
        } else {
            AppendEscaped(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    // Taken before the end line is added, so it covers the header and the entries but not the
    // count or itself.
    uint32_t crc = Crc32(out);
    out += kTrailerTag;
    AppendNumber(out, values.size());
    out += ' ';
    AppendCrc(out, crc);
    out += '\n';
    return out;
}

// Checks from the outside in: header, final newline, end line, checksum, then the entries. On each
// failure `values` is left empty and `error` says why.
bool SettingsStore::Parse(std::string_view text, std::map<std::string, Value>& values,
                          std::string& error) {
    values.clear();
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    if (text.substr(0, kMagic.size()) != kMagic) {
        error = "not a settings file";
        return false;
    }
    if (text.substr(0, kHeader.size()) != kHeader) {
        error = "unsupported format version";
        return false;
    }
    // The header matched, so the text is long enough for the size() - 2 below.
    if (text.back() != '\n') {
        error = "the file is truncated";
        return false;
    }

    // The trailer is the last line; the checksum covers everything before it.
    size_t trailerStart = text.rfind('\n', text.size() - 2) + 1;
    // The search began before the final newline. With a header and nothing else it finds none,
    // npos + 1 wraps to 0, and the length test below reports the missing end line.
    std::string_view body = text.substr(0, trailerStart);
    std::string_view trailer = text.substr(trailerStart, text.size() - trailerStart - 1);
    if (trailerStart < kHeader.size() || trailer.substr(0, kTrailerTag.size()) != kTrailerTag) {
        error = "the file is truncated (no end line)";
        return false;
    }
    trailer.remove_prefix(kTrailerTag.size());
    size_t space = trailer.find(' ');
    size_t count = 0;
    uint32_t crc = 0;
    if (space == std::string_view::npos || !ParseCanonical(trailer.substr(0, space), count) ||
        !ParseCrc(trailer.substr(space + 1), crc)) {
        error = "malformed end line";
        return false;
    }
    // Tested before the entries are read, so damage is reported as such and not as some odd syntax
    // error.
    if (Crc32(body) != crc) {
        error = "checksum mismatch";
        return false;
    }

    body.remove_prefix(kHeader.size());
    size_t lineNo = 1;
    std::string key, str;
    while (!body.empty()) {
        ++lineNo;
        // Always found: the body ends just after a newline, and each round removes one whole line.
        size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        body.remove_prefix(nl + 1);
        auto bad = [&](const char* what) {
            error = std::string(what) + " on line " + std::to_string(lineNo);
            values.clear();
            return false;
        };

        // An entry has exactly two spaces, the first right after the one-letter tag; spaces inside
        // fields are escaped. In "i a 5" they stand at 1 and 3, so the key is "a" and the field
        // "5". An empty key or an empty text is still well formed.
        size_t s1 = line.find(' ');
        size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        if (s1 != 1 || s2 == std::string_view::npos ||
            line.find(' ', s2 + 1) != std::string_view::npos) {
            return bad("malformed entry");
        }
        std::string_view field = line.substr(s2 + 1);
        if (!Unescape(line.substr(2, s2 - 2), key)) return bad("bad escape in key");
        Value value;
        switch (line[0]) {
            case 'i': {
                int32_t i = 0;
                if (!ParseCanonical(field, i)) return bad("bad integer");
                value = i;
                break;
            }
            case 'f': {
                float f = 0;
                if (!ParseCanonical(field, f)) return bad("bad float");
                value = f;
                break;
            }
            case 's':
                if (!Unescape(field, str)) return bad("bad escape in text");
                value = str;
                break;
            default: return bad("unknown entry type");
        }
        // Serialize() writes the map in order, so each key must follow the
        // last; this also rules out duplicates and makes every insert O(1).
        if (!values.empty() && !(values.rbegin()->first < key)) {
            return bad("key out of order or repeated");
        }
        values.emplace_hint(values.end(), key, std::move(value));
    }
    // The end line's own numbers are outside the checksum, so the count is compared separately.
    if (values.size() != count) {
        error = "entry count mismatch";
        values.clear();
        return false;
    }
    return true;
}

// --- Persistence ----------------------------------------------------------

bool SettingsStore::Load() {
    // Without a file the store lives in memory only, and its present values are kept.
    if (file_.empty()) return true;
    // Whatever happens next, unsaved changes are dropped; if the file turns out missing or
    // unusable the store is empty.
    values_.clear();
    dirty_ = false;
    dirtySinceKnown_ = false;
    corruptInPlace_ = false;

    // A temporary file only survives a save that was interrupted before its
    // rename; the store file itself is still the last complete save.
    fs::path tmp = TempPathOf(file_);
    std::error_code ec;
    if (fs::symlink_status(tmp, ec).type() != fs::file_type::not_found && !ec) {
        if (fs::remove(tmp, ec)) {
            Log::Warning("settings: removed " + tmp.string() + " left by an interrupted save");
        } else {
            Log::Warning("settings: cannot remove " + tmp.string() + ": " + ec.message());
        }
    }

    std::string text;
    std::string reason;
    int err = ReadWholeFile(file_, text);
    // No file is the normal state before the first save and counts as success with empty settings.
    if (err == ENOENT) return true;
    if (err != 0) {
        reason = "cannot be read: " + ErrnoText(err);
    } else {
        std::map<std::string, Value> parsed;
        if (Parse(text, parsed, reason)) {
            values_ = std::move(parsed);
            return true;
        }
    }
    // False tells the caller that stored settings were lost, even when the file could be moved
    // away.
    MoveAside(reason);
    return false;
}

// Returns true when no unusable file is left under the store's name, so saving may go on. At
// second 100 the names tried are ".corrupt-100", ".corrupt-100-1", ".corrupt-100-2" and so on; a
// free one is sought because rename would replace an earlier copy.
bool SettingsStore::MoveAside(const std::string& reason) {
    std::string base =
        file_.string() + ".corrupt-" +
        std::to_string(static_cast<long long>(TimeAndChance::Current().UtcSeconds()));
    fs::path aside = base;
    std::error_code ec;
    // A name that cannot even be checked ends the search; the rename below
    // then reports why.
    for (int n = 1; fs::symlink_status(aside, ec).type() != fs::file_type::not_found && !ec; ++n) {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    if (!ec) {
        Log::Error("settings: " + file_.string() + " is unusable (" + reason + "); moved it to " +
                   aside.string() + " and starting with empty settings");
        corruptInPlace_ = false;
        return true;
    }
    if (ec == std::errc::no_such_file_or_directory) {
        // Gone meanwhile: there is nothing left to protect.
        corruptInPlace_ = false;
        return true;
    }
    Log::Error("settings: " + file_.string() + " is unusable (" + reason +
               ") and cannot be moved to " + aside.string() + ": " + ec.message() +
               "; starting with empty settings and leaving the file in place");
    // Makes Save try the move again before it writes.
    corruptInPlace_ = true;
    return false;
}

bool SettingsStore::Save() {
    // Nothing to write for a store in memory, but the dirty mark must go or Tick would keep
    // calling here.
    if (file_.empty()) {
        dirty_ = false;
        dirtySinceKnown_ = false;
        return true;
    }
    const std::string target = file_.string();
    // The file could not be moved at load time. Unless that works now, nothing is written, so its
    // contents stay available for recovery.
    if (corruptInPlace_ && !MoveAside("found at the last load")) {
        Log::Error("settings: not saving over the unusable " + target);
        return false;
    }

    fs::path dir = ParentOf(file_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("settings: cannot save " + target + ": cannot create directory " + dir.string() +
                   ": " + ec.message());
        return false;
    }

    fs::path tmp = TempPathOf(file_);
    const char* step = "";
    int err = WriteDurably(tmp, Serialize(values_), step);
    // The rename swaps the complete new file in at once; a reader finds either the old contents or
    // the new.
    if (err == 0 && ::rename(tmp.c_str(), file_.c_str()) != 0) {
        step = "rename";
        err = errno;
    }
    // The errno was copied into `err` first, since unlink may overwrite it.
    if (err != 0) {
        ::unlink(tmp.c_str());
        Log::Error("settings: cannot save " + target + " (" + step + " " + tmp.string() +
                   " failed: " + ErrnoText(err) + "); the previous file is unchanged");
        return false;
    }
    // The dirty mark is left alone here, as on the failures above, so pending changes stay due for
    // another save by Tick.
    if (int derr = SyncDirectory(dir); derr != 0) {
        Log::Error("settings: wrote " + target + " but cannot flush directory " + dir.string() +
                   ": " + ErrnoText(derr) + "; will save again");
        return false;
    }
    dirty_ = false;
    dirtySinceKnown_ = false;
    return true;
}

void SettingsStore::Tick(double now) {
    if (!dirty_) {
        dirtySinceKnown_ = false;
        return;
    }
    // Touch has no clock, so the wait starts at the first Tick that sees the change. A clock that
    // jumped backwards restarts it; otherwise the save could be put off for as long as the jump.
    if (!dirtySinceKnown_ || now < dirtySince_) {
        dirtySince_ = now;
        dirtySinceKnown_ = true;
    }
    if (now - dirtySince_ < kAutoSaveDelay) return;
    // A failed save (already logged) is retried after another full delay,
    // not on every frame.
    if (!Save()) dirtySince_ = now;
}

// --- Entries --------------------------------------------------------------

bool SettingsStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

int32_t SettingsStore::GetInt(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // A value of another type counts as absent: nothing is converted, so GetInt on a stored float
    // returns `def`. The other getters do the same.
    auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void SettingsStore::SetInt(const std::string& key, int32_t value) {
    Put(key, value);
}
void SettingsStore::SetFloat(const std::string& key, float value) {
    Put(key, value);
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

void SettingsStore::DeleteKey(const std::string& key) {
    // Only a key that was really removed marks the store dirty.
    if (values_.erase(key) != 0) Touch();
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    Touch();
}

void SettingsStore::Put(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Writing the value already held leaves the store as it was, so code may set a preference
        // repeatedly without causing saves.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        values_.emplace(key, std::move(value));
    }
    Touch();
}

void SettingsStore::Touch() {
    // Later changes do not restart the delay. If they did, a steady stream of them could put the
    // automatic save off without end.
    if (dirty_) return;
    dirty_ = true;
    dirtySinceKnown_ = false;
}

}  // namespace engine
