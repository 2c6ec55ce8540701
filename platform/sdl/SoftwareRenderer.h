#pragma once
// The one renderer both back ends share: every call is drawn by software
// into an RGBA framebuffer (straight alpha, top row first). Shapes are
// flattened to polygons and filled with anti-aliased coverage; axis-aligned
// rectangles and gradients take fast paths; text comes from FontCache at the
// pixel size the transform asks for, so it stays crisp at any window size;
// images are filtered bilinearly from a mip chain. The offscreen back end
// writes Pixels() to PNG (PngWriter), the window back end uploads them
// (SdlWindow), so both show the same picture.
//
// Text and images use the local space the transform starts from with y
// pointing down: the top edge of a text box or image is `rect.y`. Font sizes
// are multiplied by the transform's UniformScale(). Single-threaded.

#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/ImageCache.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/Outline.h"
#include "platform/sdl/Rasterizer.h"
#include "platform/sdl/SdlContext.h"

namespace platform {

class SoftwareRenderer : public engine::Renderer {
public:
    explicit SoftwareRenderer(int width = 1080, int height = 1920);
    ~SoftwareRenderer() override;

    void BeginFrame(int width, int height, engine::Color clear) override;
    // Gives the framebuffer a new size (at least 1 x 1), cleared to black;
    // the next frame draws at that size.
    void Resize(int width, int height);
    void EndFrame() override {}
    // The framebuffer holds the last frame, so parts of it can be repainted.
    bool KeepsPixels() const override { return true; }
    void BeginRegion(engine::PixelRect region, engine::Color clear) override;
    void EndRegion() override;
    int Width() const override { return canvas_.Width(); }
    int Height() const override { return canvas_.Height(); }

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

    const std::vector<uint32_t>& Pixels() const override { return canvas_.Pixels(); }

    // Font families by name (see FontCache::SetFamily).
    FontCache& Fonts() { return fonts_; }
    // Forgets the drawn text lines and the text layouts (low memory); both
    // are made again when next used.
    void DropCaches() {
        fonts_.DropLines();
        layouts_.Clear();
    }

    // Integer pixel size a font is rendered at, and the stretch that takes
    // it to the requested size (1 unless the size is tiny or huge).
    struct FontSize {
        int pixels = 0;
        float stretch = 1;
    };
    static FontSize QuantizeFontSize(float pixels);
    // The lines a text breaks into (cached), as DrawText lays them out.
    const std::vector<std::string>& Lines(const std::string& utf8, const engine::TextStyle& style,
                                          float maxWidth);

private:
    void FillOutline(const engine::Affine& xf, const engine::Paint& paint);

    SdlContext sdl_;  // first member: the libraries outlive every cache below
    Canvas canvas_;
    Rasterizer rasterizer_;
    Outline outline_;
    FontCache fonts_;
    ImageCache images_;
    LruCache<std::string, std::vector<std::string>> layouts_;
    std::vector<std::string> singleLine_;
    std::vector<uint8_t> strokeMask_;
};

}  // namespace platform
