#pragma once
// Draws straight into an SDL_Renderer (the GPU in a window): shapes and
// the swipe line become triangles for SDL_RenderGeometry, with a one-pixel
// feather of fading vertices around every edge for anti-aliasing; images
// are textures; text is drawn glyph by glyph from a glyph atlas per font
// family and pixel size. Text is laid out by the same fonts, line breaks
// and pixel-size rounding as the software renderer it is given, so the two
// place every line alike.
//
// Textures live in caches with a byte budget (least recently used go
// first). After SDL_RENDER_TARGETS_RESET or SDL_RENDER_DEVICE_RESET call
// DeviceReset(): every texture is dropped and rebuilt when next needed.
// The renderer keeps no pixels between frames (a changed frame is drawn
// whole). Single-threaded, on the thread that owns the SDL renderer.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/LruCache.h"

namespace platform {

class SoftwareRenderer;

class GpuRenderer : public engine::Renderer {
public:
    // `text` lays out and measures text (and is not drawn to).
    GpuRenderer(SDL_Renderer* renderer, SoftwareRenderer* text);
    ~GpuRenderer() override;
    GpuRenderer(const GpuRenderer&) = delete;
    GpuRenderer& operator=(const GpuRenderer&) = delete;

    // False when the SDL renderer cannot draw geometry.
    bool Ok() const { return ok_; }

    void BeginFrame(int width, int height, engine::Color clear) override;
    void EndFrame() override {}
    int Width() const override;
    int Height() const override;

    void FillRect(const engine::Affine& xf, engine::RectF rect, float radius,
                  const engine::Paint& paint, float outline = 0) override;
    void FillEllipse(const engine::Affine& xf, engine::RectF bounds, const engine::Paint& paint,
                     float outline = 0) override;
    void StrokePolyline(const engine::Affine& xf, const std::vector<engine::Vec2>& points,
                        float width, const engine::Paint& paint) override;
    void DrawImage(const engine::Affine& xf, engine::RectF rect, engine::ImageId image,
                   engine::Color tint) override;
    void DrawText(const engine::Affine& xf, engine::RectF box, const std::string& utf8,
                  const engine::TextStyle& style) override;
    engine::Vec2 MeasureText(const std::string& utf8, const engine::TextStyle& style,
                             float maxWidth = 0) override;
    engine::ImageId LoadImage(const std::string& path) override;
    engine::Vec2 ImageSize(engine::ImageId image) const override;
    // Reads the drawn frame back (slow; for tests and screenshots).
    const std::vector<uint32_t>& Pixels() const override;

    // Drops every texture; each is rebuilt on its next use.
    void DeviceReset();
    // Textures made so far (images and atlas pages), for tests.
    long TexturesCreated() const { return texturesCreated_; }
    size_t TextureBytes() const { return images_.Cost() + atlases_.Cost(); }

private:
    struct Glyph {
        int page = -1;
        SDL_Rect at{};    // in the page
        int top = 0;      // rows from the baseline up to the glyph box's top
        int advance = 0;  // pen advance in pixels
    };
    struct Atlas {
        std::vector<SDL_Texture*> pages;
        int pageSize = 256;
        int shelfX = 0, shelfY = 0, shelfH = 0;
        std::unordered_map<uint32_t, Glyph> glyphs;
        std::unordered_map<uint64_t, int> kerning;
        size_t bytes = 0;
        ~Atlas();
    };
    struct ImageTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        ~ImageTexture();
    };
    using AtlasPtr = std::unique_ptr<Atlas>;
    using ImagePtr = std::unique_ptr<ImageTexture>;

    void Fill(const std::vector<engine::Vec2>& local, const engine::Affine& xf,
              const engine::Paint& paint);
    void Ring(const std::vector<engine::Vec2>& outer, const std::vector<engine::Vec2>& inner,
              const engine::Affine& xf, const engine::Paint& paint);
    void Submit(SDL_Texture* texture);
    SDL_Color ColorAt(const engine::Paint& paint, engine::Vec2 local) const;
    Atlas* AtlasFor(const std::string& family, int pixels);
    const Glyph* GlyphFor(Atlas& atlas, const std::string& family, int pixels, uint32_t cp);
    ImageTexture* TextureFor(engine::ImageId id);
    SDL_Texture* NewTexture(SDL_Surface* surface);

    SDL_Renderer* renderer_;
    SoftwareRenderer* text_;
    bool ok_ = false;
    long texturesCreated_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<std::string> imagePaths_{std::string()};
    std::vector<engine::Vec2> imageSizes_{engine::Vec2{}};
    std::unordered_map<std::string, engine::ImageId> imageIds_;
    LruCache<engine::ImageId, ImagePtr> images_;
    LruCache<std::string, AtlasPtr> atlases_;
    mutable std::vector<uint32_t> readBack_;
};

}  // namespace platform
