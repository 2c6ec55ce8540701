/*
 * Opens a zip archive over a byte buffer held in memory and reads entries from it on request. Open
 * hands both the buffer and the libzip handle to the object, and they must live and die together
 * because libzip reads the buffer in place. Load and SceneNames walk the entries in index order
 * and share SplitEntry to decide which names count.
 */
#include "online/res/ResourceBundle.h"

#include <zip.h>

#include <filesystem>

namespace VelaPlugin::Update {

namespace {

// Splits an entry name into stem and extension; entries in sub-folders of
// the archive are not resources.
bool SplitEntry(const char* entry, std::string& stem, std::string& ext) {
    if (!entry) return false;
    std::string name = entry;
    if (name.empty() || name.find('/') != std::string::npos) return false;
    // Only the last dot splits: "a.b.json" gives "a.b" and ".json". A name that is just ".scene"
    // has no extension, so it is not a scene.
    std::filesystem::path p(name);
    stem = p.stem().string();
    ext = p.extension().string();
    return true;
}

}  // namespace

std::unique_ptr<ResourceBundle> ResourceBundle::Open(std::vector<uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It makes no copy either, so bytes must outlive
    // the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it, and freeing it here would be a double free.
        zip_source_free(source);
        return nullptr;
    }
    // The vector's buffer does not move when the vector itself is moved.
    return std::unique_ptr<ResourceBundle>(new ResourceBundle(std::move(bytes), archive));
}

ResourceBundle::ResourceBundle(std::vector<uint8_t> bytes, zip* archive)
    : bytes_(std::move(bytes)), archive_(archive) {}

ResourceBundle::~ResourceBundle() {
    // Runs before the members are destroyed, so bytes_ is still there while libzip lets go of it.
    zip_discard(archive_);
}

AssetPtr ResourceBundle::Load(const std::string& name, const std::string& type) const {
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* entry = zip_get_name(archive_, index, 0);
        std::string stem, ext;
        if (!SplitEntry(entry, stem, ext) || stem != name) continue;
        if (!type.empty() && ext != type) continue;
        zip_stat_t st;
        zip_stat_init(&st);
        // The size is needed to allocate the buffer. From here on a failure returns null and does
        // not move on to another matching entry.
        if (zip_stat_index(archive_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return nullptr;
        zip_file_t* file = zip_fopen_index(archive_, index, 0);
        if (!file) return nullptr;
        std::vector<uint8_t> data(static_cast<size_t>(st.size));
        // An empty entry skips the read and passes the length check as 0 == 0, giving an empty
        // asset and not null.
        zip_int64_t got = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
        zip_fclose(file);
        // Catches both a read error, reported as -1, and a short read.
        if (got != static_cast<zip_int64_t>(data.size())) return nullptr;
        return std::make_shared<Asset>(entry, std::move(data));
    }
    return nullptr;
}

std::vector<std::string> ResourceBundle::SceneNames() const {
    std::vector<std::string> names;
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        std::string stem, ext;
        if (SplitEntry(zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0), stem, ext) &&
            ext == SCENE_EXTENSION)
            names.push_back(stem);
    }
    return names;
}

}  // namespace VelaPlugin::Update
