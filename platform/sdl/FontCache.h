#pragma once
// Text rasterisation through SDL_ttf. A family ("Sans", "Sans-Bold") is a
// primary face plus a fallback face for code points the primary lacks
// (CJK); a line is split into runs by face, each run is rendered with
// TTF_RenderUTF8_Blended and the runs are joined on a common baseline into
// one coverage mask. Open fonts (per face and pixel size) and rendered
// lines (per family, size and text) live in LRU caches, so a static label
// costs one blit per frame. Font files come from the game's assets
// (engine::Resources), read into memory on first use; a face whose file
// cannot be opened is logged once, with its path and the text that needed
// it, and draws nothing.
// Needs TTF_Init (SdlContext); not thread-safe.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sdl/AlphaMask.h"
#include "platform/sdl/LruCache.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class FontCache {
public:
    // The game's fonts, copied from Debian's fonts-dejavu-core and
    // fonts-noto-cjk into the assets by the build (licences beside them);
    // the CJK faces hold only the characters the game's texts use.
    static constexpr const char* SANS = "fonts/DejaVuSans.ttf";
    static constexpr const char* SANS_BOLD = "fonts/DejaVuSans-Bold.ttf";
    static constexpr const char* SANS_CJK = "fonts/NotoSansCJKsc-Regular.otf";
    static constexpr const char* SANS_CJK_BOLD = "fonts/NotoSansCJKsc-Bold.otf";

    struct FaceFile {
        std::string path;  // in the assets
        long index = 0;    // face inside a collection (.ttc)
    };
    struct Metrics {
        int ascent = 0;   // pixels above the baseline
        int descent = 0;  // pixels below the baseline (positive)
        int lineSkip = 0;
    };

    // Registers "Sans" and "Sans-Bold" on DejaVu with Noto CJK SC fallbacks.
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Adds or replaces a family; drops everything cached for it.
    void SetFamily(const std::string& name, FaceFile primary, FaceFile fallback);

    // Metrics of the family's primary face; false when it cannot be opened.
    bool GetMetrics(const std::string& family, int pixelSize, Metrics& out,
                    std::string_view forText = {});
    // Advance width of one line in pixels (0 when the face is missing).
    int LineWidth(const std::string& family, int pixelSize, std::string_view utf8);
    // Coverage mask of one line; nullptr when there is nothing to draw.
    const AlphaMask* Line(const std::string& family, int pixelSize, const std::string& utf8);

    // The face that draws code point `cp` in the family at this size (the
    // fallback when the primary lacks it); nullptr when neither opens. The
    // pointer is good until the next call into the cache.
    TTF_Font* FaceFor(const std::string& family, int pixelSize, uint32_t cp);

    size_t CachedLines() const { return lines_.Size(); }
    // Forgets every drawn line (low memory); they are drawn again on use.
    void DropLines() { lines_.Clear(); }
    size_t CachedBytes() const { return lines_.Cost(); }

private:
    struct Face {
        FaceFile file;
        std::shared_ptr<const std::string> bytes;  // the file, once read
        bool missing = false;
    };
    struct Family {
        int primary = -1, fallback = -1;  // indices into faces_
    };
    struct Closer {
        void operator()(TTF_Font* f) const;
    };
    using FontPtr = std::unique_ptr<TTF_Font, Closer>;
    struct Run {
        TTF_Font* font;
        std::string text;
    };

    int AddFace(const FaceFile& file);
    const Family* FindFamily(const std::string& name);
    TTF_Font* Open(int face, int pixelSize, std::string_view forText);
    // Splits a line into runs of the face that draws each code point.
    bool Runs(const Family& family, int pixelSize, std::string_view utf8, std::vector<Run>& out);
    static std::string Key(const std::string& family, int pixelSize, std::string_view text);

    std::vector<Face> faces_;
    std::unordered_map<std::string, Family> families_;
    std::set<std::string> unknownFamilies_;
    LruCache<std::string, FontPtr> fonts_;
    LruCache<std::string, AlphaMask> lines_;
    LruCache<std::string, int> widths_;
};

}  // namespace platform
