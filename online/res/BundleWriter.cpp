/*
 * Packs named byte blocks into a zip archive in memory and can save it to disk. Add only collects
 * entries; Build creates the whole archive anew on each call, and WriteTo puts its result in place
 * through a temporary file. An empty result from Build means failure.
 */
#include "online/res/BundleWriter.h"

#include <zip.h>

#include <fstream>
#include <system_error>

namespace VelaPlugin::Update {

void BundleWriter::Add(std::string entryName, std::vector<uint8_t> bytes) {
    entries_.emplace_back(std::move(entryName), std::move(bytes));
}

std::vector<uint8_t> BundleWriter::Build() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!target) return {};
    zip_source_keep(target);  // read back after the archive is closed
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    if (!archive) {
        // A failed open takes no ownership, so both references are released here: the one from
        // creation and the one from zip_source_keep.
        zip_source_free(target);
        zip_source_free(target);
        return {};
    }
    bool ok = true;
    for (const auto& [name, bytes] : entries_) {
        // Entry data is copied by libzip when the archive is written, on close.
        zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        // On success the archive owns src; on failure it must be freed here. The overwrite flag
        // makes a later entry replace an earlier one of the same name.
        if (!src ||
            zip_file_add(archive, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
    }
    if (!ok) {
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it still has to be discarded. That releases
        // its reference to target, and the next line releases ours.
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    std::vector<uint8_t> out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        zip_source_open(target) == 0) {
        out.resize(static_cast<size_t>(st.size));
        zip_int64_t got = out.empty() ? 0 : zip_source_read(target, out.data(), out.size());
        zip_source_close(target);
        // A short read yields an empty result, never a truncated archive.
        if (got != static_cast<zip_int64_t>(out.size())) out.clear();
    }
    zip_source_free(target);
    return out;
}

bool BundleWriter::WriteTo(const std::filesystem::path& file) const {
    std::vector<uint8_t> bytes = Build();
    if (bytes.empty()) return false;
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Also catches a file that could not be opened. Returning before the rename leaves an
        // existing target untouched.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    // The inner scope has closed the stream by now, so the file is complete before it takes the
    // final name.
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace VelaPlugin::Update
