/*
 * Draws shapes, images and text into canvas_ on the CPU. A shape is built as an outline in local
 * units, transformed to pixels, swept by the rasterizer into coverage spans and filled with its
 * paint; a plain rectangle skips the outline. Images and text lines come from their caches and are
 * blended in. outline_, rasterizer_, strokeMask_ and singleLine_ are scratch space shared by the
 * calls, so draws on one renderer must not overlap in time.
 */
#include "platform/sdl/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/PaintSource.h"
#include "platform/sdl/PixelOps.h"
#include "platform/sdl/TextLayout.h"

namespace platform {

using engine::Affine;
using engine::Color;
using engine::Paint;
using engine::RectF;
using engine::Vec2;

namespace {

constexpr int kMaxFontPixels = 512;

// NaN and infinity have to be stopped early: converting them to int for pixel positions is
// undefined.
bool Finite(const Affine& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool Finite(RectF r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

}  // namespace

// The function estimates a layout's size in bytes: 64, plus the text and the string object of each
// line.
SoftwareRenderer::SoftwareRenderer(int width, int height)
    : layouts_(512, size_t{8} << 20, [](const std::vector<std::string>& lines) {
          size_t n = 64;
          for (const auto& l : lines)
              n += l.size() + sizeof(std::string);
          return n;
      }) {
    canvas_.Reset(width, height, {0, 0, 0, 1});
}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::BeginFrame(int width, int height, Color clear) {
    canvas_.Reset(width, height, clear);
}

void SoftwareRenderer::BeginRegion(engine::PixelRect region, Color clear) {
    // The clip is set before the fill, so only the region is cleared; EndRegion takes the clip
    // away again.
    canvas_.SetClip(region.x, region.y, region.xMax(), region.yMax());
    canvas_.FillClip(clear);
}

void SoftwareRenderer::EndRegion() {
    canvas_.ClearClip();
}

void SoftwareRenderer::Resize(int width, int height) {
    canvas_.Reset(std::max(1, width), std::max(1, height), {0, 0, 0, 1});
}

// Expects outline_ in local units and transforms it in place, so the caller has to build it anew
// before the next fill.
void SoftwareRenderer::FillOutline(const Affine& xf, const Paint& p) {
    PaintSource paint(p, xf);
    if (paint.Invisible()) return;
    outline_.Transform(xf);
    rasterizer_.Begin(canvas_.Width(), canvas_.Height());
    outline_.AddTo(rasterizer_);
    canvas_.FillSpans(rasterizer_.Sweep(), paint);
}

void SoftwareRenderer::FillRect(const Affine& xf, RectF rect, float radius, const Paint& p,
                                float outline) {
    // Written as !(w > 0) so that NaN is refused along with zero and negative sizes.
    if (!(rect.w > 0) || !(rect.h > 0) || !Finite(rect) || !Finite(xf)) return;
    float scale = Outline::MaxScale(xf);
    // At most half the shorter side: a 100 x 40 rectangle asked for radius 30 gets 20.
    radius =
        std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, 0.5f * std::min(rect.w, rect.h));
    // An outline this thick leaves no hole, so the shape is filled solid: with a shorter side of
    // 40 that happens from 20 on.
    if (outline * 2 >= std::min(rect.w, rect.h)) outline = 0;
    if (!(outline > 0) && xf.b == 0 && xf.c == 0 && radius * scale < 0.05f) {
        // Axis-aligned and square-cornered: no polygon needed.
        PaintSource paint(p, xf);
        if (paint.Invisible()) return;
        // A negative scale swaps the corners, so they are put back in order before the fill.
        Vec2 a = xf.Apply({rect.x, rect.y}), b = xf.Apply({rect.xMax(), rect.yMax()});
        canvas_.FillRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                         std::max(a.y, b.y), paint);
        return;
    }
    outline_.Clear();
    outline_.AddRoundedRect(rect, radius, scale);
    if (outline > 0) {
        // The inner shape leaves the hole of the ring. Its radius shrinks by the outline so the
        // border stays even round the corners: radius 12 with outline 4 gives 8 inside.
        RectF inner{rect.x + outline, rect.y + outline, rect.w - 2 * outline, rect.h - 2 * outline};
        outline_.AddRoundedRect(inner, std::max(0.0f, radius - outline), scale, true);
    }
    FillOutline(xf, p);
}

void SoftwareRenderer::FillEllipse(const Affine& xf, RectF bounds, const Paint& p, float outline) {
    if (!(bounds.w > 0) || !(bounds.h > 0) || !Finite(bounds) || !Finite(xf)) return;
    float scale = Outline::MaxScale(xf);
    Vec2 c = bounds.Center(), r{bounds.w / 2, bounds.h / 2};
    outline_.Clear();
    outline_.AddEllipse(c, r, scale);
    // From the shorter radius on there is no room for a hole, and the ellipse is filled solid.
    if (outline > 0 && outline < std::min(r.x, r.y))
        outline_.AddEllipse(c, {r.x - outline, r.y - outline}, scale, true);
    FillOutline(xf, p);
}

void SoftwareRenderer::StrokePolyline(const Affine& xf, const std::vector<Vec2>& points,
                                      float width, const Paint& p) {
    if (points.empty() || !(width > 0) || !std::isfinite(width) || !Finite(xf)) return;
    for (Vec2 q : points)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    PaintSource paint(p, xf);
    if (paint.Invisible()) return;
    float scale = Outline::MaxScale(xf);
    float half = width / 2;
    // A single point has no segment and becomes a round dot as wide as the stroke.
    if (points.size() == 1) {
        outline_.Clear();
        outline_.AddEllipse(points[0], {half, half}, scale);
        FillOutline(xf, p);
        return;
    }

    // Pixel box of the whole stroke, clipped to the frame.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // Half the stroke width at the largest scale, and 2 spare pixels for the soft rim.
    float pad = half * scale + 2;
    for (Vec2 q : points) {
        Vec2 t = xf.Apply(q);
        minX = std::min(minX, t.x - pad);
        maxX = std::max(maxX, t.x + pad);
        minY = std::min(minY, t.y - pad);
        maxY = std::max(maxY, t.y + pad);
    }
    // Rounded outwards, then held inside the frame; a stroke wholly outside ends up with an empty
    // box and is dropped.
    int bx0 = std::clamp(static_cast<int>(std::floor(minX)), 0, canvas_.Width());
    int by0 = std::clamp(static_cast<int>(std::floor(minY)), 0, canvas_.Height());
    int bx1 = std::clamp(static_cast<int>(std::ceil(maxX)), 0, canvas_.Width());
    int by1 = std::clamp(static_cast<int>(std::ceil(maxY)), 0, canvas_.Height());
    if (bx0 >= bx1 || by0 >= by1) return;
    size_t bw = static_cast<size_t>(bx1 - bx0);
    // Coverage is gathered here and painted once at the end, so a translucent paint does not get
    // denser where segments overlap.
    strokeMask_.assign(bw * static_cast<size_t>(by1 - by0), 0);

    // Each segment is a capsule; their coverages join by maximum, which keeps
    // the anti-aliased rim exact where two capsules share an edge.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        outline_.Clear();
        outline_.AddCapsule(points[i], points[i + 1], half, scale);
        outline_.Transform(xf);
        rasterizer_.Begin(canvas_.Width(), canvas_.Height());
        outline_.AddTo(rasterizer_);
        for (const CoverageSpan& s : rasterizer_.Sweep()) {
            if (s.y < by0 || s.y >= by1) continue;
            uint8_t* row = strokeMask_.data() + static_cast<size_t>(s.y - by0) * bw;
            for (int x = std::max(s.x0, bx0); x < std::min(s.x1, bx1); ++x)
                row[x - bx0] = std::max(row[x - bx0], s.coverage);
        }
    }
    for (int y = by0; y < by1; ++y) {
        const uint8_t* row = strokeMask_.data() + static_cast<size_t>(y - by0) * bw;
        int x = 0, n = static_cast<int>(bw);
        // Neighbours of equal coverage go out as one span: a row of 0 0 255 255 128 gives one span
        // of two pixels at 255 and one of a single pixel at 128, and the zeros are skipped.
        while (x < n) {
            uint8_t c = row[x];
            int start = x;
            while (x < n && row[x] == c)
                ++x;
            if (c) canvas_.FillSpan(y, bx0 + start, bx0 + x, c, paint);
        }
    }
}

void SoftwareRenderer::DrawImage(const Affine& xf, RectF rect, engine::ImageId image, Color tint) {
    Vec2 size = images_.Size(image);
    if (size.x <= 0 || !(rect.w > 0) || !(rect.h > 0) || !Finite(rect) || !Finite(xf)) return;
    // Image pixel (u, v) lands on local (rect.x + u*w/iw, rect.y + v*h/ih).
    Affine m = xf * Affine{rect.w / size.x, 0, 0, rect.h / size.y, rect.x, rect.y};
    const ImageCache::Level* level = images_.Pick(image, m.UniformScale());
    if (!level) return;
    // Stretches the chosen level back to the full image's size: a level 128 wide of an image 256
    // wide is scaled by 2.
    Affine toLevel = m * Affine::Scale({size.x / static_cast<float>(level->width),
                                        size.y / static_cast<float>(level->height)});
    canvas_.BlendImageAffine(level->pixels.data(), level->width, level->height, toLevel,
                             pixel::Premultiply(tint));
}

// Splits a size into whole font pixels and a stretch for the rest: 20.4 gives 20 and a stretch of
// 1.02, which is dropped to 1, while 1024 gives the cap of 512 and a stretch of 2. Callers skip
// the text when pixels is 0.
SoftwareRenderer::FontSize SoftwareRenderer::QuantizeFontSize(float pixels) {
    FontSize f;
    if (!(pixels >= 0.5f) || !std::isfinite(pixels)) return f;
    f.pixels = std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxFontPixels);
    f.stretch = pixels / static_cast<float>(f.pixels);
    // Rounding to whole pixels is absorbed by the layout (it uses the widths
    // actually rendered), which keeps the blit 1:1 and the glyphs sharp.
    if (std::fabs(f.stretch - 1) < 0.06f) f.stretch = 1;
    return f;
}

const std::vector<std::string>& SoftwareRenderer::Lines(const std::string& utf8,
                                                        const engine::TextStyle& style,
                                                        float maxWidth) {
    bool wrap = style.wrap && maxWidth > 0;
    if (!wrap && utf8.find('\n') == std::string::npos) {
        // This buffer is overwritten by the next single-line call, so a caller has to finish with
        // the returned reference before asking again.
        singleLine_.assign(1, utf8);
        return singleLine_;
    }
    // The key holds what decides the breaks; colour, alignment and line spacing do not. Text that
    // does not wrap uses width 0, so it shares one entry whatever maxWidth is.
    std::string key = style.font;
    key += '\x1f';
    key += std::to_string(style.size);
    key += '\x1f';
    key += std::to_string(wrap ? maxWidth : 0.0f);
    key += '\x1f';
    key += utf8;
    if (auto* lines = layouts_.Find(key)) return *lines;
    // Lines break by the widths at scale 1, so DrawText breaks exactly where
    // MeasureText does whatever the transform.
    FontSize fs = QuantizeFontSize(style.size);
    auto width = [&](std::string_view line) {
        return static_cast<float>(fonts_.LineWidth(style.font, fs.pixels, line)) * fs.stretch;
    };
    return layouts_.Insert(key, TextLayout::BreakLines(utf8, wrap ? maxWidth : 0, width));
}

engine::Vec2 SoftwareRenderer::MeasureText(const std::string& utf8, const engine::TextStyle& style,
                                           float maxWidth) {
    FontSize fs = QuantizeFontSize(style.size);
    FontCache::Metrics m;
    if (utf8.empty() || fs.pixels == 0 || !fonts_.GetMetrics(style.font, fs.pixels, m, utf8))
        return {0, 0};
    const auto& lines = Lines(utf8, style, maxWidth);
    int widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, fonts_.LineWidth(style.font, fs.pixels, line));
    float n = static_cast<float>(lines.size());
    // The first line takes a full lineSkip and each further one lineSkip times the spacing: three
    // lines of 20 at spacing 1.5 make 20 * (1 + 2 * 1.5) = 80.
    float height = static_cast<float>(m.lineSkip) * (1 + (n - 1) * style.lineSpacing);
    return {static_cast<float>(widest) * fs.stretch, height * fs.stretch};
}

void SoftwareRenderer::DrawText(const Affine& xf, RectF box, const std::string& utf8,
                                const engine::TextStyle& style) {
    if (utf8.empty() || style.color.a <= 0 || !Finite(xf) || !Finite(box)) return;
    float s = xf.UniformScale();
    if (!(s > 0)) return;
    // The font is rendered at its size on screen, so the masks need little or no scaling.
    FontSize fs = QuantizeFontSize(style.size * s);
    FontCache::Metrics m;
    if (fs.pixels == 0 || !fonts_.GetMetrics(style.font, fs.pixels, m, utf8)) return;
    const auto& lines = Lines(utf8, style, box.w);

    // Lay out in rendered-font pixels; one of them is stretch/s local units.
    float unit = fs.stretch / s;
    float boxW = std::max(0.0f, box.w) / unit, boxH = std::max(0.0f, box.h) / unit;
    float step = static_cast<float>(m.lineSkip) * style.lineSpacing;
    float blockH = static_cast<float>(m.lineSkip) + step * static_cast<float>(lines.size() - 1);
    // Stays 0 for top alignment. Text taller than its box gets a negative top when centred and
    // spills out evenly on both sides.
    float top = 0;
    if (style.vAlign == engine::VAlign::Middle) top = (boxH - blockH) / 2;
    if (style.vAlign == engine::VAlign::Bottom) top = boxH - blockH;
    // Half of what lineSkip has beyond ascent and descent goes above the text: 24 - 18 - 4 leaves
    // 2, so 1.
    float lead = static_cast<float>(m.lineSkip - m.ascent - m.descent) / 2;

    Affine toPixels = xf * Affine{unit, 0, 0, unit, box.x, box.y};
    // With no stretch, rotation or flip, unit cancels the scale and only a shift is left. The mask
    // is then copied at whole pixels and stays sharp; otherwise it is resampled.
    bool translation = std::fabs(toPixels.a - 1) < 1e-3f && std::fabs(toPixels.d - 1) < 1e-3f &&
                       std::fabs(toPixels.b) < 1e-3f && std::fabs(toPixels.c) < 1e-3f;
    uint32_t color = pixel::Premultiply(style.color);
    for (size_t i = 0; i < lines.size(); ++i) {
        const AlphaMask* mask = fonts_.Line(style.font, fs.pixels, lines[i]);
        // A line without a mask still keeps its place, since the baseline is worked out from i.
        if (!mask) continue;
        float w = static_cast<float>(mask->width);
        float x = 0;
        if (style.hAlign == engine::HAlign::Center) x = (boxW - w) / 2;
        if (style.hAlign == engine::HAlign::Right) x = boxW - w;
        float baseline = top + step * static_cast<float>(i) + lead + static_cast<float>(m.ascent);
        // Sets the mask's own baseline row on the line's baseline, so masks of different heights
        // line up.
        Vec2 origin{x, baseline - static_cast<float>(mask->baseline)};
        if (translation) {
            Vec2 p = toPixels.Apply(origin);
            canvas_.BlendMask(*mask, static_cast<int>(std::lround(p.x)),
                              static_cast<int>(std::lround(p.y)), color);
        } else {
            canvas_.BlendMaskAffine(*mask, toPixels * Affine::Translate(origin), color);
        }
    }
}

engine::ImageId SoftwareRenderer::LoadImage(const std::string& path) {
    return images_.Load(path);
}

engine::Vec2 SoftwareRenderer::ImageSize(engine::ImageId image) const {
    return images_.Size(image);
}

}  // namespace platform
