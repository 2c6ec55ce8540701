/*
 * Turns a line of UTF-8 text into a pixel width or a coverage mask with SDL_ttf. Line and
 * LineWidth try their caches first; on a miss they resolve the family, let Runs split the text by
 * face, then render or measure run by run. Open supplies the TTF_Font for a face and size and
 * pulls the font file in through FontBytes. The font and mask pointers handed out belong to the
 * LRU caches, so a later call may evict what they point to. Families refer to faces by index into
 * faces_, which only grows.
 */
#include "platform/sdl/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/sdl/TextLayout.h"

namespace platform {

namespace {

// The cast matters where char is signed: a byte such as 0xE4 would otherwise be negative and pass
// the comparison. Empty text counts as ASCII.
bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// Font files can be large: one copy in
// memory per file of the current asset source, shared by every cache.
std::shared_ptr<const std::string> FontBytes(const std::string& path) {
    // The map holds weak pointers, so the bytes live only while some Face keeps its shared copy,
    // and an expired entry is read again. The lock also covers the read, so two caches asking for
    // one path at once do not both load it. A new AssetsGeneration empties the map, which keeps a
    // path from being answered with the previous source's file.
    static std::mutex mutex;
    static uint64_t generation = 0;
    static std::map<std::string, std::weak_ptr<const std::string>> loaded;
    std::lock_guard lock(mutex);
    if (generation != engine::Resources::AssetsGeneration()) {
        loaded.clear();
        generation = engine::Resources::AssetsGeneration();
    }
    if (auto bytes = loaded[path].lock()) return bytes;
    auto read = engine::Resources::ReadText(path);
    if (!read || read->empty()) return nullptr;
    auto bytes = std::make_shared<const std::string>(std::move(*read));
    loaded[path] = bytes;
    return bytes;
}

}  // namespace

void FontCache::Closer::operator()(TTF_Font* f) const {
    if (f) TTF_CloseFont(f);
}

// Masks vary greatly in size, so lines_ also weighs entries by Bytes() against a 64 MiB budget,
// while fonts_ and widths_ go by a count alone.
FontCache::FontCache()
    : fonts_(24),
      lines_(4096, size_t{64} << 20, [](const AlphaMask& m) { return m.Bytes(); }),
      widths_(8192) {
    SetFamily("Sans", {SANS, 0}, {SANS_CJK, 0});
    SetFamily("Sans-Bold", {SANS_BOLD, 0}, {SANS_CJK_BOLD, 0});
}

// Members die in reverse order of declaration: fonts_ closes its fonts before faces_ releases the
// file bytes those fonts still read from. Keep faces_ declared first.
FontCache::~FontCache() = default;

// Families naming the same path and index share one Face, and with it the file bytes, the missing
// flag and the open sizes.
int FontCache::AddFace(const FaceFile& file) {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].file.path == file.path && faces_[i].file.index == file.index)
            return static_cast<int>(i);
    faces_.push_back({file, nullptr, false});
    return static_cast<int>(faces_.size() - 1);
}

void FontCache::SetFamily(const std::string& name, FaceFile primary, FaceFile fallback) {
    Family f;
    f.primary = AddFace(primary);
    // An index of -1 stands for no fallback; Runs and FaceFor then stay with the primary even for
    // code points it lacks.
    f.fallback = fallback.path.empty() ? -1 : AddFace(fallback);
    families_[name] = f;
    // Keys carry the family name, so only this family's entries are stale;
    // the caches are small enough to simply start over.
    lines_.Clear();
    widths_.Clear();
}

const FontCache::Family* FontCache::FindFamily(const std::string& name) {
    auto it = families_.find(name);
    if (it != families_.end()) return &it->second;
    // insert reports true only for a name not seen before, so text drawn every frame with a wrong
    // family warns once.
    if (unknownFamilies_.insert(name).second)
        engine::Log::Warning("font family \"" + name + "\" is unknown; using Sans");
    it = families_.find("Sans");
    return it == families_.end() ? nullptr : &it->second;
}

TTF_Font* FontCache::Open(int faceIndex, int pixelSize, std::string_view forText) {
    Face& face = faces_[static_cast<size_t>(faceIndex)];
    // The flag belongs to the face, not the size: after one failed open, requests for other sizes
    // end here as well.
    if (face.missing) return nullptr;
    std::string key = std::to_string(faceIndex) + ':' + std::to_string(pixelSize);
    if (FontPtr* f = fonts_.Find(key)) return f->get();
    // The file is read from the assets on first use and kept while the
    // face may open another size.
    if (!face.bytes) face.bytes = FontBytes(face.file.path);
    // SDL_RWFromConstMem does not copy, and SDL_ttf reads glyphs from the stream for as long as
    // the font is open, so face.bytes has to outlive the font. The argument 1 in the open call
    // hands the stream itself to SDL_ttf to close.
    SDL_RWops* rw =
        face.bytes ? SDL_RWFromConstMem(face.bytes->data(), static_cast<int>(face.bytes->size()))
                   : nullptr;
    TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, face.file.index) : nullptr;
    if (!font) {
        // Reported once per face; afterwards the face quietly draws nothing.
        face.missing = true;
        engine::Log::Error("cannot open font " + face.file.path + " of the " +
                           engine::Resources::AssetsName() + " (" +
                           (face.bytes ? TTF_GetError() : "no such file") + ") needed for text \"" +
                           std::string(forText) + "\"");
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
    return fonts_.Insert(key, FontPtr(font)).get();
}

// The separators keep the parts apart: without the second one, size 1 with text "6x" and size 16
// with text "x" would build the same key.
std::string FontCache::Key(const std::string& family, int pixelSize, std::string_view text) {
    std::string key = family;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += text;
    return key;
}

bool FontCache::GetMetrics(const std::string& familyName, int pixelSize, Metrics& out,
                           std::string_view forText) {
    const Family* family = FindFamily(familyName);
    if (!family || pixelSize <= 0) return false;
    TTF_Font* font = Open(family->primary, pixelSize, forText);
    if (!font) return false;
    out.ascent = TTF_FontAscent(font);
    // SDL_ttf gives the descent as a negative offset from the baseline, so -5 becomes 5 here.
    out.descent = -TTF_FontDescent(font);
    out.lineSkip = TTF_FontLineSkip(font);
    return true;
}

TTF_Font* FontCache::FaceFor(const std::string& familyName, int pixelSize, uint32_t cp) {
    const Family* family = FindFamily(familyName);
    if (!family || pixelSize <= 0) return nullptr;
    TTF_Font* primary = Open(family->primary, pixelSize, {});
    // ASCII goes to the primary without a glyph test, the same rule Runs follows, so both pick the
    // same face for a character.
    if (!primary || cp < 0x80 || family->fallback < 0 || TTF_GlyphIsProvided32(primary, cp))
        return primary;
    TTF_Font* fallback = Open(family->fallback, pixelSize, {});
    if (fallback && TTF_GlyphIsProvided32(fallback, cp)) return fallback;
    // The primary face is still open unless the fallback pushed it out.
    return Open(family->primary, pixelSize, {});
}

bool FontCache::Runs(const Family& family, int pixelSize, std::string_view utf8,
                     std::vector<Run>& out) {
    // Fails only when the primary cannot be opened; a missing fallback just leaves its code points
    // to the primary. The runs carry raw font pointers owned by fonts_, so use them before opening
    // other fonts.
    out.clear();
    TTF_Font* primary = Open(family.primary, pixelSize, utf8);
    if (!primary) return false;
    if (IsAscii(utf8) || family.fallback < 0) {
        out.push_back({primary, std::string(utf8)});
        return true;
    }
    TTF_Font* fallback = nullptr;
    // Kept apart from the pointer, so a fallback that failed to open is not requested again for
    // each further character.
    bool fallbackTried = false;
    for (size_t i = 0; i < utf8.size();) {
        size_t at = i;
        uint32_t cp = TextLayout::NextCodePoint(utf8, i);
        TTF_Font* font = primary;
        if (cp >= 0x80 && !TTF_GlyphIsProvided32(primary, cp)) {
            if (!fallbackTried) {
                fallback = Open(family.fallback, pixelSize, utf8);
                fallbackTried = true;
            }
            if (fallback && TTF_GlyphIsProvided32(fallback, cp)) font = fallback;
        }
        // A new run starts only where the face changes. If the primary lacks the middle character
        // of "AB中C", the runs are "AB", "中" and "C".
        if (out.empty() || out.back().font != font) out.push_back({font, {}});
        out.back().text.append(utf8.substr(at, i - at));
    }
    return true;
}

int FontCache::LineWidth(const std::string& familyName, int pixelSize, std::string_view utf8) {
    if (utf8.empty() || pixelSize <= 0) return 0;
    std::string key = Key(familyName, pixelSize, utf8);
    if (int* w = widths_.Find(key)) return *w;
    // A line already drawn knows its width, which saves splitting and measuring it.
    if (AlphaMask* m = lines_.Find(key)) return m->width;
    const Family* family = FindFamily(familyName);
    std::vector<Run> runs;
    int total = 0;
    if (family && Runs(*family, pixelSize, utf8, runs)) {
        for (const Run& r : runs) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0) total += w;
        }
    }
    // A failed measurement is stored as 0 too, so it is not repeated.
    widths_.Insert(key, total);
    return total;
}

const AlphaMask* FontCache::Line(const std::string& familyName, int pixelSize,
                                 const std::string& utf8) {
    if (utf8.empty() || pixelSize <= 0) return nullptr;
    std::string key = Key(familyName, pixelSize, utf8);
    // A stored mask of width 0 records that the line had nothing to draw or no font, and spares
    // another attempt.
    if (AlphaMask* m = lines_.Find(key)) return m->width > 0 ? m : nullptr;

    AlphaMask mask;
    const Family* family = FindFamily(familyName);
    std::vector<Run> runs;
    if (!family || !Runs(*family, pixelSize, utf8, runs)) {
        lines_.Insert(key, mask);
        return nullptr;
    }

    // Render each run; SDL_ttf grows a surface upwards when a glyph rises
    // above the ascent, so the run's baseline row comes from glyph metrics.
    struct Piece {
        SDL_Surface* surface;
        int baseline;
        int x;
    };
    std::vector<Piece> pieces;
    int penX = 0, above = 0, below = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (const Run& r : runs) {
        int ascent = TTF_FontAscent(r.font);
        int top = ascent;
        for (size_t i = 0; i < r.text.size();) {
            uint32_t cp = TextLayout::NextCodePoint(r.text, i);
            int minx, maxx, miny, maxy, adv;
            if (TTF_GlyphMetrics32(r.font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0)
                top = std::max(top, maxy);
        }
        SDL_Surface* raw = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white);
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (!s) continue;
        // Starts from the highest glyph top but stays within the rows the surface really gained.
        // With ascent 20, font height 25, surface height 28 and a glyph top of 22, the range is 20
        // to 23 and the baseline row is 22, leaving 6 rows below it.
        int baseline = std::clamp(top, ascent, ascent + std::max(0, s->h - TTF_FontHeight(r.font)));
        pieces.push_back({s, baseline, penX});
        above = std::max(above, baseline);
        below = std::max(below, s->h - baseline);
        penX += s->w;
    }
    if (penX > 0 && above + below > 0) {
        mask.width = penX;
        mask.height = above + below;
        mask.baseline = above;
        mask.alpha.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
        for (const Piece& p : pieces) {
            SDL_LockSurface(p.surface);
            // Moves a run down until its baseline meets the highest one: with above at 22, a run
            // whose baseline is 20 starts at row 2.
            int dy = above - p.baseline;
            for (int y = 0; y < p.surface->h; ++y) {
                const uint8_t* src = static_cast<const uint8_t*>(p.surface->pixels) +
                                     static_cast<ptrdiff_t>(y) * p.surface->pitch;
                uint8_t* dst = mask.alpha.data() +
                               static_cast<size_t>(y + dy) * static_cast<size_t>(mask.width) +
                               static_cast<size_t>(p.x);
                // RGBA32 means byte order R, G, B, A on either endianness, so byte 3 is the alpha.
                // Rows step by pitch, which may exceed four bytes times the width.
                for (int x = 0; x < p.surface->w; ++x)
                    dst[x] = std::max(dst[x], src[x * 4 + 3]);
            }
            SDL_UnlockSurface(p.surface);
        }
    }
    for (const Piece& p : pieces)
        SDL_FreeSurface(p.surface);
    // Stored even when empty, which is what the lookup at the top relies on. The pointer returned
    // is into the cache, not a copy.
    const AlphaMask& stored = lines_.Insert(key, std::move(mask));
    return stored.width > 0 ? &stored : nullptr;
}

}  // namespace platform
