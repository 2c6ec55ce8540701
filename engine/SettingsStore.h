#pragma once
// The per-installation key-value settings store: a flat map from
// case-sensitive text keys to 32-bit integers, 32-bit floats or text, read
// and written synchronously. The whole map is persisted as one file that is
// replaced atomically (temporary file, flush to disk, rename), so a crash at
// any moment leaves either the old or the new complete file.
//
// File format (UTF-8 text, one record a line, every line ends in '\n'):
//
//   wcsettings 1
//   i <key> <decimal int32>
//   f <key> <shortest round-trip decimal float, "inf", "-inf", "nan", "-nan">
//   s <key> <text>
//   end <entry count> <crc32 of every byte before this line, 8 lowercase hex>
//
// Entries are in strictly increasing byte order of their keys. Keys and text
// are escaped so that a field never holds a space, a newline or any other
// byte below 0x21: such bytes, 0x7f and '%' itself are written as "%XX" (two
// uppercase hex digits); all other bytes, UTF-8 sequences included, are
// written as they are. Numbers are formatted with std::to_chars and so never
// depend on the locale; a NaN keeps its sign but not its payload. A file that
// does not match this layout exactly (unknown version or tag, non-canonical
// number or escape, keys out of order, wrong count or checksum, missing or
// extra bytes) is rejected as a whole.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    // Seconds after the first unsaved change at which Tick() saves by itself.
    static constexpr double kAutoSaveDelay = 3.0;

    // An empty, unbacked store (tests); Save() then does nothing.
    SettingsStore() = default;
    // A store persisted at `file`. Nothing is read until Load().
    explicit SettingsStore(std::filesystem::path file);

    // Reads the file, replacing the entries in memory. A missing file is an
    // empty store. A file that cannot be read or parsed is renamed aside to
    // "<file>.corrupt-<unix seconds>" (with "-1", "-2", ... appended when that
    // name is taken; never deleted), both paths are logged as an error, and
    // the store starts empty. If even the rename fails, the file stays and
    // Save() refuses to replace it until it can be moved. A "<file>.tmp" left
    // by an interrupted save is removed. Returns false only in the corrupt
    // case. Does nothing on an unbacked store.
    bool Load();
    // Writes the whole map to "<file>.tmp", flushes it to disk, renames it
    // over the file and flushes the directory, creating missing parent
    // directories first. On failure it logs an error naming the file, leaves
    // the previous file as it was, keeps the store dirty and returns false.
    // A store without unsaved changes still writes.
    bool Save();
    // Saves when there are unsaved changes older than kAutoSaveDelay seconds
    // of `now` (any monotonic seconds clock). The first Tick() that sees the
    // store dirty starts the delay; later changes do not push it back. When
    // that save fails, the next attempt waits another kAutoSaveDelay.
    void Tick(double now);

    bool HasKey(const std::string& key) const;
    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool Dirty() const { return dirty_; }
    const std::filesystem::path& File() const { return file_; }
    const std::map<std::string, Value>& Entries() const { return values_; }

    // The whole map in the file format above; Parse() is its inverse and
    // returns false, with a reason in `error`, for anything Serialize()
    // could not have written.
    static std::string Serialize(const std::map<std::string, Value>& values);
    static bool Parse(std::string_view text, std::map<std::string, Value>& values,
                      std::string& error);

private:
    void Put(const std::string& key, Value value);
    void Touch();
    bool MoveAside(const std::string& reason);

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool dirtySinceKnown_ = false;
    double dirtySince_ = 0;
    // A corrupt file that could not be renamed aside is still at file_; Save()
    // must move it before it may replace it.
    bool corruptInPlace_ = false;
};

}  // namespace engine
