#pragma once
// The drawing interface the scene is rendered through. The engine walks the
// node tree (SceneRenderer) and issues these calls in back-to-front order;
// a back end turns them into pixels. Coordinates handed to a Renderer are in
// framebuffer pixels with y pointing DOWN and the origin at the top-left
// corner: the SceneRenderer folds the reference-space-to-pixel mapping into
// every transform it passes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Fill of a shape: a solid colour, or a linear gradient from `color` at
// local point `from` to `color2` at local point `to` (shape-local units).
struct Paint {
    Color color;
    bool gradient = false;
    Color color2;
    Vec2 from, to;

    static Paint Solid(Color c) {
        Paint p;
        p.color = c;
        return p;
    }
    static Paint Linear(Color c1, Vec2 p1, Color c2, Vec2 p2) {
        Paint p;
        p.color = c1;
        p.gradient = true;
        p.color2 = c2;
        p.from = p1;
        p.to = p2;
        return p;
    }
    Paint WithAlpha(float alpha) const {
        Paint p = *this;
        p.color.a *= alpha;
        p.color2.a *= alpha;
        return p;
    }
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    std::string font = "Sans";  // "Sans" or "Sans-Bold"; CJK glyphs fall back by themselves
    float size = 40;            // pixel height of the em in shape-local units
    Color color{0, 0, 0, 1};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool wrap = false;         // wrap at the box width
};

using ImageId = int;  // 0 is "no image"

// A rectangle of whole framebuffer pixels: [x, x + w) x [y, y + h).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool Empty() const { return w <= 0 || h <= 0; }
    int xMax() const { return x + w; }
    int yMax() const { return y + h; }
    bool Intersects(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x < o.xMax() && o.x < xMax() && y < o.yMax() &&
               o.y < yMax();
    }
    PixelRect Union(const PixelRect& o) const;
    PixelRect Intersect(const PixelRect& o) const;
    long long Area() const { return Empty() ? 0 : static_cast<long long>(w) * h; }
    bool operator==(const PixelRect&) const = default;
};

inline PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    int x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
    int x1 = xMax() > o.xMax() ? xMax() : o.xMax(), y1 = yMax() > o.yMax() ? yMax() : o.yMax();
    return {x0, y0, x1 - x0, y1 - y0};
}

inline PixelRect PixelRect::Intersect(const PixelRect& o) const {
    int x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
    int x1 = xMax() < o.xMax() ? xMax() : o.xMax(), y1 = yMax() < o.yMax() ? yMax() : o.yMax();
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame of the given pixel size, cleared to `clear`.
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    virtual void EndFrame() = 0;

    // Repainting part of the last frame: a back end that keeps its pixels
    // between frames answers true; it then takes a frame begun with
    // BeginRegion, which clears only `region` and clips every draw to it
    // until EndRegion. Pixels outside stay as the last frame left them.
    virtual bool KeepsPixels() const { return false; }
    virtual void BeginRegion(PixelRect /*region*/, Color /*clear*/) {}
    virtual void EndRegion() {}
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Shapes are given in shape-local units and mapped by `xf` to pixels.
    // A rectangle with `radius` > 0 has rounded corners (clamped to half the
    // shorter side). `outline` > 0 draws only a ring of that width inside
    // the edge instead of filling.
    virtual void FillRect(const Affine& xf, RectF rect, float radius, const Paint& paint,
                          float outline = 0) = 0;
    virtual void FillEllipse(const Affine& xf, RectF bounds, const Paint& paint,
                             float outline = 0) = 0;
    // A thick polyline with round joins and caps; `width` in local units.
    virtual void StrokePolyline(const Affine& xf, const std::vector<Vec2>& points, float width,
                                const Paint& paint) = 0;
    // Draws `image` stretched over `rect`, tinted (multiplied) by `tint`.
    virtual void DrawImage(const Affine& xf, RectF rect, ImageId image, Color tint) = 0;
    // UTF-8 text laid out inside `box` (local units) by the style's alignment.
    virtual void DrawText(const Affine& xf, RectF box, const std::string& utf8,
                          const TextStyle& style) = 0;

    // Size of the laid-out text in local units (width of the widest line,
    // height of all lines). With style.wrap, lines break at `maxWidth`.
    virtual Vec2 MeasureText(const std::string& utf8, const TextStyle& style,
                             float maxWidth = 0) = 0;
    // Loads an image file once (later calls return the same id); 0 on failure.
    virtual ImageId LoadImage(const std::string& path) = 0;
    virtual Vec2 ImageSize(ImageId image) const = 0;

    // The finished frame, Width()*Height() pixels, top row first; each pixel
    // holds the bytes R, G, B, A in memory order (SDL_PIXELFORMAT_RGBA32).
    virtual const std::vector<uint32_t>& Pixels() const = 0;
};

}  // namespace engine
