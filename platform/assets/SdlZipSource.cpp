// ZipAssets::OpenWithSdl: libzip reads the archive through an SDL_RWops,
// so on Android it reads the archive inside the app's package (SDL's file
// access opens packaged assets through the asset manager).
#include <SDL.h>
#include <zip.h>

#include "platform/assets/ZipAssets.h"

namespace platform {
namespace {

// State behind one libzip source. Once the source exists, libzip owns this object and ends it
// through ZIP_SOURCE_FREE.
struct RwSource {
    std::string file;
    SDL_RWops* rw = nullptr;
    // Stays -1 until the first open has measured the file; ZIP_SOURCE_STAT reports no size before
    // then.
    Sint64 size = -1;
    zip_error_t error;
};

// libzip learns of a failure from the -1 and then fetches the stored code with ZIP_SOURCE_ERROR.
zip_int64_t Fail(RwSource* s, int code) {
    zip_error_set(&s->error, code, 0);
    return -1;
}

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* s = static_cast<RwSource*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // The first open finds the probe handle from OpenWithSdl, and later ones the handle
            // that close left open.
            if (!s->rw) s->rw = SDL_RWFromFile(s->file.c_str(), "rb");
            if (!s->rw) return Fail(s, ZIP_ER_OPEN);
            s->size = SDL_RWsize(s->rw);
            // Rewinding matters because a reused handle still stands where the last read ended.
            if (s->size < 0 || SDL_RWseek(s->rw, 0, RW_SEEK_SET) < 0) return Fail(s, ZIP_ER_SEEK);
            return 0;
        case ZIP_SOURCE_READ: {
            if (!s->rw) return Fail(s, ZIP_ER_INTERNAL);
            const size_t got = SDL_RWread(s->rw, data, 1, static_cast<size_t>(length));
            // SDL_RWread returns 0 both at the end and on an error, so the position decides: 0
            // bytes at offset 60 of 100 is an error, at offset 100 it is the end.
            if (got == 0 && length > 0 && SDL_RWtell(s->rw) < s->size) return Fail(s, ZIP_ER_READ);
            return static_cast<zip_int64_t>(got);
        }
        case ZIP_SOURCE_CLOSE: return 0;  // the handle stays open for the next entry
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) return Fail(s, ZIP_ER_INVAL);
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            if (s->size >= 0) {
                st->size = static_cast<zip_uint64_t>(s->size);
                st->valid |= ZIP_STAT_SIZE;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
        case ZIP_SOURCE_SEEK: {
            if (!s->rw) return Fail(s, ZIP_ER_INTERNAL);
            // Resolves a seek relative to the start, the current position or the end into an
            // absolute offset within the file. On failure it has already filled in the error, so
            // -1 is returned without Fail.
            zip_int64_t to = zip_source_seek_compute_offset(
                static_cast<zip_uint64_t>(SDL_RWtell(s->rw)), static_cast<zip_uint64_t>(s->size),
                data, length, &s->error);
            if (to < 0) return -1;
            if (SDL_RWseek(s->rw, to, RW_SEEK_SET) < 0) return Fail(s, ZIP_ER_SEEK);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            if (!s->rw) return Fail(s, ZIP_ER_INTERNAL);
            return SDL_RWtell(s->rw);
        case ZIP_SOURCE_FREE:
            if (s->rw) SDL_RWclose(s->rw);
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The -1 ends the argument list. No write commands are named, so libzip treats the
            // source as read-only.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, -1);
        default: return Fail(s, ZIP_ER_OPNOTSUPP);
    }
}

}  // namespace

std::unique_ptr<ZipAssets> ZipAssets::OpenWithSdl(const std::string& file, std::string& error,
                                                  const std::string& prefix) {
    // Fails early, with SDL's reason, when there is no such file.
    SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb");
    if (!probe) {
        error = SDL_GetError();
        return nullptr;
    }
    // The probe becomes the source's handle, so the file is not opened a second time.
    auto* state = new RwSource{file, probe, -1, {}};
    zip_error_init(&state->error);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_function_create(&Callback, state, &e);
    if (!source) {
        // No source was created, so no ZIP_SOURCE_FREE will come and the handle and state must be
        // released here.
        SDL_RWclose(probe);
        zip_error_fini(&state->error);
        delete state;
        error = zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    // On success the archive takes over the source; on failure the source still belongs to this
    // function and has to be freed.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!archive) {
        error = zip_error_strerror(&e);
        zip_error_fini(&e);
        zip_source_free(source);  // frees the state and closes the file
        return nullptr;
    }
    zip_error_fini(&e);
    return Adopt(archive, "packaged archive " + file, prefix);
}

}  // namespace platform
