/*
 * Serves files out of a zip archive by path. Adopt indexes the entries once into a sorted map from
 * path, without the prefix, to entry number; Exists and List answer from that map alone, and Read
 * uses it to find the entry in the archive. The archive handle is shared state, so Read locks
 * around its use.
 */
#include "platform/assets/ZipAssets.h"

#include <zip.h>

namespace platform {

std::unique_ptr<ZipAssets> ZipAssets::Open(const std::string& file, std::string& error,
                                           const std::string& prefix) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        // zip_open reports only a number, so an error object is built from it to get the text.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    return Adopt(archive, "archive " + file, prefix);
}

std::unique_ptr<ZipAssets> ZipAssets::Adopt(zip_t* archive, std::string name,
                                            const std::string& prefix) {
    // The handle is owned from here on, so the destructor releases it even if indexing throws.
    std::unique_ptr<ZipAssets> assets(new ZipAssets(archive, std::move(name)));
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!raw) continue;
        std::string entry = raw;
        // Folders are implied by the files in them.
        if (entry.empty() || entry.back() == '/' || entry.compare(0, prefix.size(), prefix) != 0)
            continue;
        // With the prefix "data/", "data/img/a.png" is stored as "img/a.png". If two entries end
        // up with the same path, emplace keeps the first.
        entry.erase(0, prefix.size());
        if (!entry.empty()) assets->entries_.emplace(std::move(entry), static_cast<uint64_t>(i));
    }
    return assets;
}

ZipAssets::~ZipAssets() {
    // Releases the archive without writing anything back.
    zip_discard(archive_);
}

std::optional<std::string> ZipAssets::Read(const std::string& path) const {
    auto it = entries_.find(path);
    if (it == entries_.end()) return std::nullopt;
    // A zip_t must not be used by several threads at once, and opening, reading and closing an
    // entry all go through it. The lookup above touches only the map, which is not changed after
    // Adopt.
    std::lock_guard lock(mutex_);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t* f = zip_fopen_index(archive_, it->second, 0);
    if (!f) return std::nullopt;
    std::string bytes(static_cast<size_t>(st.size), '\0');
    // libzip checks the CRC when the last byte has been read; a short or
    // damaged entry reads as an error.
    zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
    char extra;
    // One more read must give 0 bytes: it shows that the entry does not run past its stated size,
    // and is the only read an empty entry gets.
    const bool atEnd = zip_fread(f, &extra, 1) == 0;
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || !atEnd) return std::nullopt;
    return bytes;
}

bool ZipAssets::Exists(const std::string& path) const {
    return entries_.count(path) != 0;
}

std::vector<std::string> ZipAssets::List(const std::string& folder) const {
    std::vector<std::string> names;
    // The added slash keeps "img" from matching "img2/a.png"; an empty folder means the top level.
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (auto it = entries_.lower_bound(prefix);
         it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        std::string rest = it->first.substr(prefix.size());
        // Only direct children are listed: for "img", "img/a.png" gives "a.png" while
        // "img/sub/b.png" is left out. An unknown folder gives an empty list.
        if (rest.find('/') == std::string::npos) names.push_back(std::move(rest));
    }
    return names;  // the map keeps them sorted
}

}  // namespace platform
