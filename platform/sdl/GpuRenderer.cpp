/*
 * Draws shapes, images and text through SDL_RenderGeometry. Shapes become contours in local
 * coordinates; Fill and Ring transform them, add a transparent fringe for smooth edges and colour
 * each vertex from the paint. Every draw gathers triangles in the shared vertices_ and indices_,
 * and Submit sends and empties them, so one draw's geometry never reaches the next. Images and
 * glyph atlases are textures in budgeted caches that can be rebuilt at any time from image paths
 * and fonts. Font choice, line breaking and measuring come from the software renderer, so both
 * renderers lay text out alike. BeginFrame comes first in a frame, as it resets target, clip and
 * blend mode.
 */
#include "platform/sdl/GpuRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "platform/sdl/AssetImage.h"
#include "platform/sdl/Outline.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "platform/sdl/TextLayout.h"

namespace platform {

using engine::Affine;
using engine::Color;
using engine::Paint;
using engine::RectF;
using engine::Vec2;

namespace {

constexpr size_t kImageBudget = size_t{64} << 20;
constexpr size_t kAtlasBudget = size_t{64} << 20;
constexpr int kAtlasPages = 4;  // a full atlas starts over
// Half a pixel to each side of an edge, so the fade from solid to transparent is one pixel wide
// and centred on the true edge.
constexpr float kFeather = 0.5f;

// The draw calls test this first, because one infinite or NaN entry would spread into every vertex
// position.
bool Finite(const Affine& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Rounds to nearest instead of truncating: 0.5 gives 127.5 and so 128, and values outside 0 to 1
// saturate.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Near-zero vectors come back as exactly {0, 0} instead of dividing by almost nothing;
// StrokePolyline tests for that to skip empty segments.
Vec2 Normalized(Vec2 v) {
    float len = std::hypot(v.x, v.y);
    return len > 1e-6f ? v / len : Vec2{0, 0};
}

// Smallest power of two from 128 up that holds eight font sizes across, capped at 2048: 16 pixels
// gives 128, 20 wants 160 and gets 256, 300 wants 2400 and gets 2048.
int AtlasPageSize(int pixels) {
    int want = pixels * 8, size = 128;
    while (size < want && size < 2048)
        size *= 2;
    return size;
}

// Emits n + 1 points per corner, starting at the top of the top-right arc and running clockwise on
// screen, so the contour has 4(n + 1) points whatever the radius. Ring depends on that to pair an
// outer and an inner contour. With radius 0 the points of a corner coincide, a case Offsets
// handles.
void RoundedRect(RectF r, float radius, int n, std::vector<Vec2>& out) {
    out.clear();
    const float pi = 3.14159265358979f;
    struct Corner {
        Vec2 c;
        float from;
    } corners[4] = {{{r.xMax() - radius, r.y + radius}, -pi / 2},
                    {{r.xMax() - radius, r.yMax() - radius}, 0},
                    {{r.x + radius, r.yMax() - radius}, pi / 2},
                    {{r.x + radius, r.y + radius}, pi}};
    for (const Corner& k : corners)
        for (int i = 0; i <= n; ++i) {
            // With n = 0 a corner is the single point at its starting angle, and max(1, n) keeps
            // the division from being 0 / 0.
            float a =
                k.from + (pi / 2) * static_cast<float>(i) / static_cast<float>(std::max(1, n));
            out.push_back({k.c.x + radius * std::cos(a), k.c.y + radius * std::sin(a)});
        }
}

// The first point is not repeated at the end; Fill and Ring close the contour by wrapping the
// index.
void Ellipse(Vec2 c, Vec2 radii, int n, std::vector<Vec2>& out) {
    out.clear();
    const float pi = 3.14159265358979f;
    for (int i = 0; i < n; ++i) {
        float a = 2 * pi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({c.x + radii.x * std::cos(a), c.y + radii.y * std::sin(a)});
    }
}

// Outward offsets of a closed pixel contour's vertices (a miter of the two
// edge normals, kFeather long across each edge); repeated points take the
// normals of their distinct neighbours.
std::vector<Vec2> Offsets(const std::vector<Vec2>& p) {
    size_t n = p.size();
    std::vector<Vec2> off(n, {0, 0});
    if (n < 3) return off;
    // Twice the signed area, taken in pixels after the transform. It is positive for a clockwise
    // contour with y down; a mirroring transform turns it negative, and side then flips the
    // normals so that they still point outwards.
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 &a = p[i], &b = p[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    float side = area >= 0 ? 1.0f : -1.0f;
    auto normal = [&](Vec2 a, Vec2 b) {
        Vec2 t = Normalized(b - a);
        return Vec2{t.y * side, -t.x * side};
    };
    for (size_t i = 0; i < n; ++i) {
        size_t prev = (i + n - 1) % n, next = (i + 1) % n;
        // Steps past points that coincide, as in a rounded corner of radius 0, since a zero-length
        // edge has no normal. The count on k ends the search when the whole contour has collapsed
        // into one point.
        for (size_t k = 0; k < n && std::hypot(p[prev].x - p[i].x, p[prev].y - p[i].y) < 1e-4f; ++k)
            prev = (prev + n - 1) % n;
        for (size_t k = 0; k < n && std::hypot(p[next].x - p[i].x, p[next].y - p[i].y) < 1e-4f; ++k)
            next = (next + 1) % n;
        Vec2 n0 = normal(p[prev], p[i]), n1 = normal(p[i], p[next]);
        Vec2 m = Normalized(n0 + n1);
        float cosHalf = m.x * n1.x + m.y * n1.y;
        // Dividing by the cosine of the half angle keeps the fringe equally wide along both edges.
        // At the top-right corner of a square the normals are (0, -1) and (1, 0), the cosine is
        // 0.707 and the offset is (0.5, -0.5). The floor of 0.35 limits the spike at a sharp
        // corner to about 1.43 pixels.
        off[i] = m * (kFeather / std::max(0.35f, cosHalf));
    }
    return off;
}

}  // namespace

// The atlas owns its page textures, so evicting or clearing it from the cache frees them.
GpuRenderer::Atlas::~Atlas() {
    for (SDL_Texture* t : pages)
        SDL_DestroyTexture(t);
}

GpuRenderer::ImageTexture::~ImageTexture() {
    if (texture) SDL_DestroyTexture(texture);
}

// Cache costs are in bytes at four per pixel: a 512 x 256 image counts 524288 + 64. An atlas is
// charged for all its pages on insertion although GlyphFor creates them later: page size 256
// counts 1 MiB, and 2048 counts 64 MiB, the entire budget.
GpuRenderer::GpuRenderer(SDL_Renderer* renderer, SoftwareRenderer* text)
    : renderer_(renderer),
      text_(text),
      images_(256, kImageBudget,
              [](const ImagePtr& t) {
                  return static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4 + 64;
              }),
      atlases_(64, kAtlasBudget, [](const AtlasPtr& a) {
          return static_cast<size_t>(a->pageSize) * static_cast<size_t>(a->pageSize) * 4 *
                 kAtlasPages;
      }) {
    if (!renderer_ || !text_) return;
    // Geometry draws through the renderer's blend mode.
    ok_ = SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) == 0;
    // The three zeroed vertices form an empty triangle, so the probe learns whether geometry works
    // without leaving a mark.
    SDL_Vertex probe[3] = {};
    ok_ = ok_ && SDL_RenderGeometry(renderer_, nullptr, probe, 3, nullptr, 0) == 0;
    if (!ok_)
        engine::Log::Error(std::string("SDL_RenderGeometry is unavailable: ") + SDL_GetError());
}

GpuRenderer::~GpuRenderer() = default;

// Drops textures only. Image ids, paths and sizes stay valid, and TextureFor and AtlasFor rebuild
// what the next draws ask for.
void GpuRenderer::DeviceReset() {
    images_.Clear();
    atlases_.Clear();
}

int GpuRenderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int GpuRenderer::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void GpuRenderer::BeginFrame(int, int, Color clear) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    // Untextured geometry uses this mode. If it stayed at NONE, the transparent fringes of shapes
    // would overwrite the pixels below them instead of fading into them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Projects the point onto the line between the paint's two ends, in local coordinates, so a
// gradient turns and scales with its shape. From (0, 0) to (100, 0), the point (25, 40) gives t =
// 0.25. Points beyond the ends take the end colours, and a zero-length axis gives the first
// colour.
SDL_Color GpuRenderer::ColorAt(const Paint& paint, Vec2 local) const {
    if (!paint.gradient) return ToSdl(paint.color);
    Vec2 axis = paint.to - paint.from;
    float len2 = axis.x * axis.x + axis.y * axis.y;
    float t = len2 > 0
                  ? ((local.x - paint.from.x) * axis.x + (local.y - paint.from.y) * axis.y) / len2
                  : 0;
    return ToSdl(engine::Lerp(paint.color, paint.color2, std::clamp(t, 0.0f, 1.0f)));
}

// Both buffers are emptied even when nothing could be drawn, as callers number their vertices from
// the current size and expect a fresh start. A null texture means plain vertex colours.
void GpuRenderer::Submit(SDL_Texture* texture) {
    if (!vertices_.empty() && !indices_.empty())
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

// Draws a fan around the average of the points, so that centre must see the whole contour; the
// ellipses, rounded rectangles and bands passed in are convex. The local points are kept beside
// the pixel ones because the paint is evaluated in local coordinates.
void GpuRenderer::Fill(const std::vector<Vec2>& local, const Affine& xf, const Paint& paint) {
    size_t n = local.size();
    if (n < 3) return;
    std::vector<Vec2> px(n);
    Vec2 centre{0, 0}, centreLocal{0, 0};
    for (size_t i = 0; i < n; ++i) {
        px[i] = xf.Apply(local[i]);
        centre += px[i];
        centreLocal += local[i];
    }
    centre = centre / static_cast<float>(n);
    centreLocal = centreLocal / static_cast<float>(n);
    std::vector<Vec2> off = Offsets(px);
    int base = static_cast<int>(vertices_.size());
    vertices_.push_back({{centre.x, centre.y}, ColorAt(paint, centreLocal), {0, 0}});
    for (size_t i = 0; i < n; ++i) {
        SDL_Color c = ColorAt(paint, local[i]);
        SDL_Color clear = c;
        clear.a = 0;
        // Solid half a pixel inside the edge and clear half a pixel outside it, so the true edge
        // gets about half the alpha.
        Vec2 in = px[i] - off[i], out = px[i] + off[i];
        vertices_.push_back({{in.x, in.y}, c, {0, 0}});
        vertices_.push_back({{out.x, out.y}, clear, {0, 0}});
    }
    for (size_t i = 0; i < n; ++i) {
        // The centre is at base, followed by an inner and an outer vertex per point. For the last
        // point of a quad, a is base + 7 and b wraps to base + 1. One triangle fills towards the
        // centre, two span the fringe.
        int a = base + 1 + static_cast<int>(2 * i),
            b = base + 1 + static_cast<int>(2 * ((i + 1) % n));
        indices_.insert(indices_.end(), {base, a, b, a, a + 1, b, b, a + 1, b + 1});
    }
    Submit(nullptr);
}

// Joins the two contours point by point, so they need the same count and the same starting angle;
// a mismatch draws nothing.
void GpuRenderer::Ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                       const Affine& xf, const Paint& paint) {
    size_t n = outer.size();
    if (n < 3 || inner.size() != n) return;
    std::vector<Vec2> po(n), pi(n);
    for (size_t i = 0; i < n; ++i) {
        po[i] = xf.Apply(outer[i]);
        pi[i] = xf.Apply(inner[i]);
    }
    std::vector<Vec2> oo = Offsets(po), oi = Offsets(pi);
    int base = static_cast<int>(vertices_.size());
    // Per point: outer fade, outer edge, inner edge, inner fade.
    for (size_t i = 0; i < n; ++i) {
        SDL_Color co = ColorAt(paint, outer[i]), ci = ColorAt(paint, inner[i]);
        SDL_Color fo = co, fi = ci;
        fo.a = fi.a = 0;
        // Offsets point away from each contour's own middle. For the inner contour that is into
        // the band, so adding the offset gives the solid vertex and subtracting it the clear one
        // in the hole.
        Vec2 p[4] = {po[i] + oo[i], po[i] - oo[i], pi[i] + oi[i], pi[i] - oi[i]};
        SDL_Color c[4] = {fo, co, ci, fi};
        for (int k = 0; k < 4; ++k)
            vertices_.push_back({{p[k].x, p[k].y}, c[k], {0, 0}});
    }
    for (size_t i = 0; i < n; ++i) {
        int a = base + static_cast<int>(4 * i), b = base + static_cast<int>(4 * ((i + 1) % n));
        // Four vertices per point make three strips: outer fade, solid band, inner fade. For the
        // last point of four, a is base + 12 and b wraps to base.
        for (int k = 0; k < 3; ++k)
            indices_.insert(indices_.end(), {a + k, a + k + 1, b + k, b + k, a + k + 1, b + k + 1});
    }
    Submit(nullptr);
}

void GpuRenderer::FillRect(const Affine& xf, RectF rect, float radius, const Paint& paint,
                           float outline) {
    // Written as !(w > 0) so that a NaN size is rejected together with zero and negative ones.
    if (!(rect.w > 0) || !(rect.h > 0) || !Finite(xf)) return;
    // A gradient is skipped only when both of its colours are fully transparent.
    if (paint.color.a <= 0 && (!paint.gradient || paint.color2.a <= 0)) return;
    float scale = Outline::MaxScale(xf);
    // The radius cannot exceed half the shorter side: 50 on a 100 x 40 rectangle becomes 20.
    // Otherwise neighbouring corner arcs would cross.
    radius =
        std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, 0.5f * std::min(rect.w, rect.h));
    // An outline that would meet itself in the middle, such as 20 on a height of 40, leaves no
    // hole, so the shape is filled solid.
    if (outline * 2 >= std::min(rect.w, rect.h)) outline = 0;
    // The segment count follows the radius on screen, so an enlarged shape stays round. The inner
    // contour reuses n because Ring needs equal counts.
    int n = radius * scale < 0.05f ? 0 : Outline::ArcSegments(radius * scale, 1.5707963f);
    std::vector<Vec2> outer;
    RoundedRect(rect, radius, n, outer);
    if (outline > 0) {
        std::vector<Vec2> inner;
        RectF in{rect.x + outline, rect.y + outline, rect.w - 2 * outline, rect.h - 2 * outline};
        RoundedRect(in, std::max(0.0f, radius - outline), n, inner);
        Ring(outer, inner, xf, paint);
        return;
    }
    Fill(outer, xf, paint);
}

void GpuRenderer::FillEllipse(const Affine& xf, RectF bounds, const Paint& paint, float outline) {
    if (!(bounds.w > 0) || !(bounds.h > 0) || !Finite(xf)) return;
    float scale = Outline::MaxScale(xf);
    Vec2 c = bounds.Center(), r{bounds.w / 2, bounds.h / 2};
    // Chosen from the larger radius in screen pixels, with at least 12 points so that tiny
    // ellipses keep their shape.
    int n = std::max(12, Outline::ArcSegments(std::max(r.x, r.y) * scale, 6.2831853f));
    std::vector<Vec2> outer;
    Ellipse(c, r, n, outer);
    // An outline as thick as the smaller radius leaves no hole, and the ellipse is filled instead.
    if (outline > 0 && outline < std::min(r.x, r.y)) {
        std::vector<Vec2> inner;
        Ellipse(c, {r.x - outline, r.y - outline}, n, inner);
        Ring(outer, inner, xf, paint);
        return;
    }
    Fill(outer, xf, paint);
}

void GpuRenderer::StrokePolyline(const Affine& xf, const std::vector<Vec2>& points, float width,
                                 const Paint& paint) {
    if (points.empty() || !(width > 0) || !Finite(xf)) return;
    float half = width / 2, scale = Outline::MaxScale(xf);
    int n = std::max(12, Outline::ArcSegments(half * scale, 6.2831853f));
    std::vector<Vec2> shape;
    // Round joins and caps: a disc at every point, a band along every
    // segment.
    for (size_t i = 0; i < points.size(); ++i) {
        Ellipse(points[i], {half, half}, n, shape);
        Fill(shape, xf, paint);
        // The last point gets its disc but no band, so a single point draws a round dot.
        if (i + 1 == points.size()) break;
        Vec2 a = points[i], b = points[i + 1];
        Vec2 t = Normalized(b - a);
        if (t.x == 0 && t.y == 0) continue;
        // Sideways vector of half the width. From (0, 0) to (10, 0) with width 4 it is (0, 2), and
        // the band covers y from -2 to 2.
        Vec2 nn{-t.y * half, t.x * half};
        shape = {a + nn, b + nn, b - nn, a - nn};
        Fill(shape, xf, paint);
    }
}

// Images ---------------------------------------------------------------------

SDL_Texture* GpuRenderer::NewTexture(SDL_Surface* surface) {
    // The surface stays with the caller to free, and the texture returned is the caller's to own;
    // null means SDL could not create it.
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) return nullptr;
    ++texturesCreated_;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Remembers the result per path, failures included: a bad file gets id 0, is logged once and is
// not tried again.
engine::ImageId GpuRenderer::LoadImage(const std::string& path) {
    if (auto it = imageIds_.find(path); it != imageIds_.end()) return it->second;
    std::string error;
    SDL_Surface* s = AssetImage::Load(path, error);
    engine::ImageId id = 0;
    if (!s) {
        engine::Log::Error("cannot load image " + path + ": " + error);
    } else {
        // The id is the index into imagePaths_ and imageSizes_, so the two have to grow together.
        id = static_cast<engine::ImageId>(imagePaths_.size());
        imagePaths_.push_back(path);
        imageSizes_.push_back({static_cast<float>(s->w), static_cast<float>(s->h)});
        auto tex = std::make_unique<ImageTexture>();
        tex->texture = NewTexture(s);
        tex->width = s->w;
        tex->height = s->h;
        // When only the texture fails, the id stays valid and TextureFor tries again at the first
        // draw.
        if (tex->texture) images_.Insert(id, std::move(tex));
        SDL_FreeSurface(s);
    }
    imageIds_[path] = id;
    return id;
}

engine::Vec2 GpuRenderer::ImageSize(engine::ImageId image) const {
    if (image <= 0 || static_cast<size_t>(image) >= imageSizes_.size()) return {0, 0};
    return imageSizes_[static_cast<size_t>(image)];
}

// Reloads an image that was evicted or dropped by DeviceReset. The pointer belongs to images_ and
// should be used before another image is fetched.
GpuRenderer::ImageTexture* GpuRenderer::TextureFor(engine::ImageId id) {
    if (ImagePtr* t = images_.Find(id)) return t->get();
    if (id <= 0 || static_cast<size_t>(id) >= imagePaths_.size()) return nullptr;
    std::string error;
    SDL_Surface* s = AssetImage::Load(imagePaths_[static_cast<size_t>(id)], error);
    if (!s) return nullptr;
    auto tex = std::make_unique<ImageTexture>();
    tex->texture = NewTexture(s);
    tex->width = s->w;
    tex->height = s->h;
    SDL_FreeSurface(s);
    if (!tex->texture) return nullptr;
    return images_.Insert(id, std::move(tex)).get();
}

void GpuRenderer::DrawImage(const Affine& xf, RectF rect, engine::ImageId image, Color tint) {
    if (!(rect.w > 0) || !(rect.h > 0) || !Finite(xf) || tint.a <= 0) return;
    ImageTexture* t = TextureFor(image);
    if (!t) return;
    SDL_Color c = ToSdl(tint);
    Vec2 corners[4] = {
        {rect.x, rect.y}, {rect.xMax(), rect.y}, {rect.xMax(), rect.yMax()}, {rect.x, rect.yMax()}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // SDL multiplies the texture by the vertex colour, which applies the tint and its alpha. The
    // corners run clockwise from the top left, in step with uv.
    for (int i = 0; i < 4; ++i) {
        Vec2 p = xf.Apply(corners[i]);
        vertices_.push_back({{p.x, p.y}, c, uv[i]});
    }
    indices_ = {0, 1, 2, 0, 2, 3};
    Submit(t->texture);
}

// Text -----------------------------------------------------------------------

engine::Vec2 GpuRenderer::MeasureText(const std::string& utf8, const engine::TextStyle& style,
                                      float maxWidth) {
    return text_->MeasureText(utf8, style, maxWidth);
}

// One atlas per family and pixel size, so a glyph's code point is enough to identify it inside. It
// starts without pages.
GpuRenderer::Atlas* GpuRenderer::AtlasFor(const std::string& family, int pixels) {
    std::string key = family + '\x1f' + std::to_string(pixels);
    if (AtlasPtr* a = atlases_.Find(key)) return a->get();
    auto atlas = std::make_unique<Atlas>();
    atlas->pageSize = AtlasPageSize(pixels);
    return atlases_.Insert(key, std::move(atlas)).get();
}

// Returns the cached glyph or renders and packs it. A glyph without pixels, or too big for a page,
// is still stored for its advance and only goes without a place on a page. Null means no face
// could be opened.
const GpuRenderer::Glyph* GpuRenderer::GlyphFor(Atlas& atlas, const std::string& family, int pixels,
                                                uint32_t cp) {
    if (auto it = atlas.glyphs.find(cp); it != atlas.glyphs.end()) return &it->second;
    TTF_Font* face = text_->Fonts().FaceFor(family, pixels, cp);
    if (!face) return nullptr;
    Glyph g;
    int minx, maxx, miny, maxy;
    if (TTF_GlyphMetrics32(face, cp, &minx, &maxx, &miny, &maxy, &g.advance) != 0) g.advance = 0;
    // The distance from the baseline up to the bitmap's top row, which DrawText subtracts to place
    // the quad.
    g.top = TTF_FontAscent(face);
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(face, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (s && s->w > 0 && s->h > 0 && s->w + 2 <= atlas.pageSize && s->h + 2 <= atlas.pageSize) {
        // Shelf packing with a clear pixel between glyphs for the filter.
        if (atlas.shelfX + s->w + 2 > atlas.pageSize) {
            // Opens a new shelf below the tallest glyph of the current one. On a 128 page with
            // shelfX at 110, a glyph 20 wide needs 22 and would reach 132, so it moves down.
            atlas.shelfX = 0;
            atlas.shelfY += atlas.shelfH;
            atlas.shelfH = 0;
        }
        if (atlas.pages.empty() || atlas.shelfY + s->h + 2 > atlas.pageSize) {
            if (static_cast<int>(atlas.pages.size()) >= kAtlasPages) {
                // Full: start over (glyphs come back as they are drawn).
                for (SDL_Texture* t : atlas.pages)
                    SDL_DestroyTexture(t);
                atlas.pages.clear();
                // Glyph pointers handed out before this point are dead, so a caller has to finish
                // with one glyph before asking for the next. Kerning survives because it depends
                // on the font, not on the pages.
                atlas.glyphs.clear();
            }
            SDL_Texture* page =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  atlas.pageSize, atlas.pageSize);
            if (page) {
                ++texturesCreated_;
                // Transparent white on a little-endian machine, not transparent black: linear
                // filtering at a glyph's border then blends only the alpha and leaves no dark rim.
                std::vector<uint32_t> zero(
                    static_cast<size_t>(atlas.pageSize) * static_cast<size_t>(atlas.pageSize),
                    0x00FFFFFFu);
                SDL_UpdateTexture(page, nullptr, zero.data(), atlas.pageSize * 4);
                SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(page, SDL_ScaleModeLinear);
                atlas.pages.push_back(page);
            }
            atlas.shelfX = atlas.shelfY = atlas.shelfH = 0;
        }
        if (!atlas.pages.empty()) {
            g.page = static_cast<int>(atlas.pages.size()) - 1;
            // Each glyph takes a cell two pixels larger than itself and sits one pixel in. A glyph
            // 10 wide at shelfX 0 fills columns 1 to 10, and the next one starts at column 13.
            g.at = {atlas.shelfX + 1, atlas.shelfY + 1, s->w, s->h};
            SDL_UpdateTexture(atlas.pages.back(), &g.at, s->pixels, s->pitch);
            atlas.shelfX += s->w + 2;
            atlas.shelfH = std::max(atlas.shelfH, s->h + 2);
        }
    }
    if (s) SDL_FreeSurface(s);
    return &atlas.glyphs.emplace(cp, g).first->second;
}

void GpuRenderer::DrawText(const Affine& xf, RectF box, const std::string& utf8,
                           const engine::TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0 || !Finite(xf)) return;
    // Text is rasterised near its on-screen size instead of being scaled up from the style's size,
    // which keeps it sharp under a zoom.
    float s = xf.UniformScale();
    if (!(s > 0)) return;
    SoftwareRenderer::FontSize fs = SoftwareRenderer::QuantizeFontSize(style.size * s);
    FontCache& fonts = text_->Fonts();
    FontCache::Metrics m;
    if (fs.pixels == 0 || !fonts.GetMetrics(style.font, fs.pixels, m, utf8)) return;
    const std::vector<std::string> lines = text_->Lines(utf8, style, box.w);

    // The software renderer's layout, in rendered-font pixels.
    float unit = fs.stretch / s;
    float boxW = std::max(0.0f, box.w) / unit, boxH = std::max(0.0f, box.h) / unit;
    float step = static_cast<float>(m.lineSkip) * style.lineSpacing;
    // The last line adds one line skip, not a spaced step: with a skip of 20, spacing 1.5 and 3
    // lines the block is 20 + 2 * 30 = 80 high, and in a box of 100 Middle puts its top at 10.
    float blockH = static_cast<float>(m.lineSkip) + step * static_cast<float>(lines.size() - 1);
    float top = 0;
    if (style.vAlign == engine::VAlign::Middle) top = (boxH - blockH) / 2;
    if (style.vAlign == engine::VAlign::Bottom) top = boxH - blockH;
    // Splits the part of the line skip that ascent and descent do not use evenly above and below
    // the text.
    float lead = static_cast<float>(m.lineSkip - m.ascent - m.descent) / 2;
    Affine toPixels = xf * Affine{unit, 0, 0, unit, box.x, box.y};
    SDL_Color color = ToSdl(style.color);

    Atlas* atlas = AtlasFor(style.font, fs.pixels);
    // Grouped by page because SDL_RenderGeometry takes one texture per call; text on a single page
    // then costs one draw.
    std::vector<std::vector<int>> quads;  // per page: first vertex of each glyph quad
    std::vector<SDL_Vertex> verts;
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::string& line = lines[li];
        float w = static_cast<float>(fonts.LineWidth(style.font, fs.pixels, line));
        float x = 0;
        if (style.hAlign == engine::HAlign::Center) x = (boxW - w) / 2;
        if (style.hAlign == engine::HAlign::Right) x = boxW - w;
        // Whole pixels, as the software renderer places its line masks.
        if (std::fabs(toPixels.b) < 1e-3f && std::fabs(toPixels.c) < 1e-3f) {
            Vec2 p = toPixels.Apply({x, 0});
            // The rounding error is in screen pixels while x is in font pixels, hence the
            // division: landing on 10.4 with a scale of 2 shifts x by -0.2. Rotated or skewed text
            // is left unsnapped, as no whole-pixel grid fits it.
            x += (std::round(p.x) - p.x) / toPixels.a;
        }
        float baseline = top + step * static_cast<float>(li) + lead + static_cast<float>(m.ascent);
        if (std::fabs(toPixels.b) < 1e-3f && std::fabs(toPixels.c) < 1e-3f) {
            Vec2 p = toPixels.Apply({0, baseline});
            // The same snap vertically, so a row of glyph pixels is not smeared over two screen
            // rows.
            baseline += (std::round(p.y) - p.y) / toPixels.d;
        }
        float pen = x;
        uint32_t prev = 0;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = TextLayout::NextCodePoint(line, i);
            const Glyph* g = GlyphFor(*atlas, style.font, fs.pixels, cp);
            if (!g) continue;
            if (prev) {
                // Packs both code points into one key, the previous one in the high half, so the
                // order of the pair counts. The value is kept with the atlas because kerning
                // changes with family and size.
                uint64_t pair = (uint64_t(prev) << 32) | cp;
                auto k = atlas->kerning.find(pair);
                if (k == atlas->kerning.end()) {
                    TTF_Font* face = fonts.FaceFor(style.font, fs.pixels, cp);
                    int kern = face ? TTF_GetFontKerningSizeGlyphs32(face, prev, cp) : 0;
                    k = atlas->kerning.emplace(pair, kern).first;
                }
                pen += static_cast<float>(k->second);
            }
            prev = cp;
            if (g->page >= 0) {
                if (quads.size() <= static_cast<size_t>(g->page))
                    quads.resize(static_cast<size_t>(g->page) + 1);
                quads[static_cast<size_t>(g->page)].push_back(static_cast<int>(verts.size()));
                float ps = static_cast<float>(atlas->pageSize);
                float x0 = pen, y0 = baseline - static_cast<float>(g->top);
                float x1 = x0 + static_cast<float>(g->at.w), y1 = y0 + static_cast<float>(g->at.h);
                float u0 = static_cast<float>(g->at.x) / ps, v0 = static_cast<float>(g->at.y) / ps;
                float u1 = static_cast<float>(g->at.x + g->at.w) / ps;
                float v1 = static_cast<float>(g->at.y + g->at.h) / ps;
                Vec2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
                SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
                for (int k = 0; k < 4; ++k) {
                    Vec2 p = toPixels.Apply(c[k]);
                    verts.push_back({{p.x, p.y}, color, uv[k]});
                }
            }
            // Runs for glyphs without a page as well, so a space still moves the pen.
            pen += static_cast<float>(g->advance);
        }
    }
    for (size_t page = 0; page < quads.size() && page < atlas->pages.size(); ++page) {
        // Copies each quad into the shared buffers with indices counted from its own first vertex,
        // as two triangles sharing the diagonal from corner 0 to corner 2.
        for (int first : quads[page]) {
            int base = static_cast<int>(vertices_.size());
            for (int k = 0; k < 4; ++k)
                vertices_.push_back(verts[static_cast<size_t>(first + k)]);
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        Submit(atlas->pages[page]);
    }
}

// Reads the finished frame back from the GPU, which is slow and has to happen before the frame is
// presented. The reference is to a reused buffer that the next call overwrites; it is empty when
// the output has no size.
const std::vector<uint32_t>& GpuRenderer::Pixels() const {
    int w = Width(), h = Height();
    readBack_.assign(static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)), 0);
    if (w > 0 && h > 0)
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, readBack_.data(), w * 4);
    return readBack_;
}

}  // namespace platform
