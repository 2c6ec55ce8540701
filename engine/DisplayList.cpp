/*
 * Records drawing calls as a list of commands, compares two recorded frames to find the pixel
 * boxes that changed, and replays a recording into a renderer, whole or one region at a time.
 * BeginFrame starts a recording and the drawing calls append to it. Boxes are worked out on first
 * request and cached beside the commands; Damage and ReplayRegion both use them. Images are
 * recorded under ids of a table shared by all lists and are turned back into paths whenever a
 * renderer needs them.
 */
#include "engine/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// Anti-aliased edges and bilinear filtering reach past the geometry.
constexpr float kPadPixels = 2;

// One table serves the whole process, so the same path has the same id in every list and commands
// of different frames can be compared by id. Entries are not removed, which keeps ids valid.
struct ImageTable {
    std::vector<std::string> paths{std::string()};  // id 0: no image
    std::unordered_map<std::string, ImageId> ids;

    static ImageTable& Get() {
        static ImageTable table;
        return table;
    }
    ImageId Id(const std::string& path) {
        // The candidate id is the next index in paths, so the first path gets 1. For a known path
        // emplace changes nothing and the existing id is returned.
        auto [it, added] = ids.emplace(path, static_cast<ImageId>(paths.size()));
        if (added) paths.push_back(path);
        return it->second;
    }
};

// The second colour and the end points count only when there is a gradient, so leftover values in
// a plain paint do not cause a redraw.
bool SamePaint(const Paint& a, const Paint& b) {
    if (a.color != b.color || a.gradient != b.gradient) return false;
    return !a.gradient || (a.color2 == b.color2 && a.from == b.from && a.to == b.to);
}

bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.size == b.size && a.color == b.color && a.hAlign == b.hAlign &&
           a.vAlign == b.vAlign && a.lineSpacing == b.lineSpacing && a.wrap == b.wrap;
}

}  // namespace

// Compares what every op shares, then only the fields this op draws with. Damage relies on it: a
// new field that affects drawing must be added here, or a change to it would leave old pixels on
// screen.
bool DrawCommand::operator==(const DrawCommand& o) const {
    if (op != o.op || !(xf == o.xf) || !(rect == o.rect)) return false;
    switch (op) {
        case Op::Rect:
            return radius == o.radius && outline == o.outline && SamePaint(paint, o.paint);
        case Op::Ellipse: return outline == o.outline && SamePaint(paint, o.paint);
        case Op::Polyline:
            return width == o.width && SamePaint(paint, o.paint) && points == o.points;
        case Op::Image: return image == o.image && tint == o.tint;
        case Op::Text: return text == o.text && SameStyle(style, o.style);
    }
    return false;
}

// Recording ------------------------------------------------------------------

void DisplayList::BeginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    clear_ = clear;
    commands_.clear();
    // The cached boxes must go with the commands. Bounds checks only that the counts match, so a
    // new frame with as many commands would otherwise get the old frame's boxes.
    bounds_.clear();
    haveBounds_.clear();
}

DrawCommand& DisplayList::Add(DrawCommand::Op op, const Affine& xf) {
    DrawCommand& c = commands_.emplace_back();
    c.op = op;
    c.xf = xf;
    return c;
}

void DisplayList::FillRect(const Affine& xf, RectF rect, float radius, const Paint& paint,
                           float outline) {
    DrawCommand& c = Add(DrawCommand::Op::Rect, xf);
    c.rect = rect;
    c.radius = radius;
    c.paint = paint;
    c.outline = outline;
}

void DisplayList::FillEllipse(const Affine& xf, RectF bounds, const Paint& paint, float outline) {
    DrawCommand& c = Add(DrawCommand::Op::Ellipse, xf);
    c.rect = bounds;
    c.paint = paint;
    c.outline = outline;
}

void DisplayList::StrokePolyline(const Affine& xf, const std::vector<Vec2>& points, float width,
                                 const Paint& paint) {
    DrawCommand& c = Add(DrawCommand::Op::Polyline, xf);
    c.points = points;
    c.width = width;
    c.paint = paint;
}

void DisplayList::DrawImage(const Affine& xf, RectF rect, ImageId image, Color tint) {
    DrawCommand& c = Add(DrawCommand::Op::Image, xf);
    c.rect = rect;
    c.image = image;
    c.tint = tint;
}

void DisplayList::DrawText(const Affine& xf, RectF box, const std::string& utf8,
                           const TextStyle& style) {
    DrawCommand& c = Add(DrawCommand::Op::Text, xf);
    c.rect = box;
    c.text = utf8;
    c.style = style;
}

Vec2 DisplayList::MeasureText(const std::string& utf8, const TextStyle& style, float maxWidth) {
    if (measurer_) return measurer_->MeasureText(utf8, style, maxWidth);
    // Without a measurer this is a one-line estimate that ignores maxWidth and counts bytes, not
    // characters: 5 bytes at size 20 give 60 by 24.
    return {0.6f * style.size * static_cast<float>(utf8.size()), 1.2f * style.size};
}

ImageId DisplayList::LoadImage(const std::string& path) {
    if (path.empty()) return 0;
    // The measurer's id serves only to show that the image loads; the id returned comes from the
    // shared table. Without a measurer any non-empty path gets an id.
    if (measurer_ && measurer_->LoadImage(path) == 0) return 0;
    return ImageTable::Get().Id(path);
}

Vec2 DisplayList::ImageSize(ImageId image) const {
    if (!measurer_ || image <= 0) return {0, 0};
    // The measurer has its own ids, so the image is passed to it by path.
    return measurer_->ImageSize(measurer_->LoadImage(ImagePath(image)));
}

const std::vector<uint32_t>& DisplayList::Pixels() const {
    static const std::vector<uint32_t> none;
    return none;
}

const std::string& DisplayList::ImagePath(ImageId id) {
    auto& t = ImageTable::Get();
    // Id 0 and ids outside the table give the entry at index 0, so the returned reference is valid
    // for any id.
    if (id <= 0 || static_cast<size_t>(id) >= t.paths.size()) return t.paths[0];
    return t.paths[static_cast<size_t>(id)];
}

// Bounds ---------------------------------------------------------------------

PixelRect DisplayList::ComputeBounds(const DrawCommand& c) const {
    // The box is built in the command's local units, carried through its transform, padded and
    // clipped to the frame. An empty result means that the command touches no pixel of the frame.
    const PixelRect frame{0, 0, width_, height_};
    RectF local = c.rect;
    switch (c.op) {
        case DrawCommand::Op::Rect:
        case DrawCommand::Op::Ellipse:
        case DrawCommand::Op::Image: break;
        case DrawCommand::Op::Polyline: {
            if (c.points.empty()) return {};
            float x0 = c.points[0].x, x1 = x0, y0 = c.points[0].y, y1 = y0;
            for (Vec2 p : c.points) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            // The stroke reaches half its width to each side: points from x 10 to 30 with width 4
            // give a box from 8 to 32.
            float h = std::fabs(c.width) / 2;
            local = {x0 - h, y0 - h, x1 - x0 + 2 * h, y1 - y0 + 2 * h};
            break;
        }
        case DrawCommand::Op::Text: {
            // The laid-out block, placed by the alignment, with room for
            // glyphs that overhang their advance and for the rounding of
            // the font size to whole pixels at the transform's scale.
            if (!measurer_) return frame;
            Vec2 m = measurer_->MeasureText(c.text, c.style, c.style.wrap ? c.rect.w : 0);
            // At size 20, a measured 100 by 24 becomes 120 by 36.4. In a layout box 200 wide
            // starting at 0, left alignment then covers -5 to 115, centre 40 to 160 and right 85
            // to 205, so each leaves room on both sides of the text.
            float w = m.x * 1.1f + c.style.size * 0.5f, h = m.y * 1.1f + c.style.size * 0.5f;
            float x = c.rect.x, y = c.rect.y;
            if (c.style.hAlign == HAlign::Center) x += (c.rect.w - w) / 2;
            if (c.style.hAlign == HAlign::Right) x += c.rect.w - w + c.style.size * 0.25f;
            if (c.style.hAlign == HAlign::Left) x -= c.style.size * 0.25f;
            if (c.style.vAlign == VAlign::Middle) y += (c.rect.h - h) / 2;
            if (c.style.vAlign == VAlign::Bottom) y += c.rect.h - h + c.style.size * 0.25f;
            if (c.style.vAlign == VAlign::Top) y -= c.style.size * 0.25f;
            local = {x, y, w, h};
            break;
        }
    }
    // All four corners are needed, because under a rotation any of them can be the outermost.
    Vec2 corners[4] = {c.xf.Apply({local.x, local.y}), c.xf.Apply({local.xMax(), local.y}),
                       c.xf.Apply({local.x, local.yMax()}),
                       c.xf.Apply({local.xMax(), local.yMax()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Converting an infinite or NaN value to int further down would be undefined, so such a box
    // becomes the whole frame.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return frame;  // nothing is drawn, but stay on the safe side
    // Clamping to one pixel beyond the frame comes before the conversion to int, so huge
    // coordinates cannot overflow it. In a frame 100 wide, 5.3 to 1e12 becomes 3 to 101, and the
    // final Intersect trims it to 100.
    x0 = std::max(std::floor(x0 - kPadPixels), -1.0f);
    y0 = std::max(std::floor(y0 - kPadPixels), -1.0f);
    x1 = std::min(std::ceil(x1 + kPadPixels), static_cast<float>(width_) + 1);
    y1 = std::min(std::ceil(y1 + kPadPixels), static_cast<float>(height_) + 1);
    // A box wholly off the frame ends up reversed: one ending at x -50 has its left side clamped
    // to -1 and its right side at -48.
    if (x1 <= x0 || y1 <= y0) return {};
    PixelRect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                static_cast<int>(y1 - y0)};
    return r.Intersect(frame);
}

PixelRect DisplayList::Bounds(size_t index) const {
    // A count that differs means commands were added since the cache was sized, so all boxes are
    // worked out again on demand. The index must be below the number of commands.
    if (bounds_.size() != commands_.size()) {
        bounds_.assign(commands_.size(), {});
        haveBounds_.assign(commands_.size(), false);
    }
    if (!haveBounds_[index]) {
        bounds_[index] = ComputeBounds(commands_[index]);
        haveBounds_[index] = true;
    }
    return bounds_[index];
}

// Damage ---------------------------------------------------------------------

std::vector<PixelRect> DisplayList::Damage(const DisplayList& prev, const DisplayList& next) {
    const PixelRect frame{0, 0, next.width_, next.height_};
    // A new size or clear colour affects every pixel, so comparing commands would be pointless.
    // Past this check both frames have the same size, which lets equal commands share their boxes.
    if (prev.width_ != next.width_ || prev.height_ != next.height_ || !(prev.clear_ == next.clear_))
        return {frame};
    const auto& a = prev.commands_;
    const auto& b = next.commands_;
    size_t n = a.size(), m = b.size();
    if (next.bounds_.size() != m) {
        next.bounds_.assign(m, {});
        next.haveBounds_.assign(m, false);
    }
    // Copies a box already known for an equal command of the previous frame, which saves measuring
    // its text again. A box that next already has is kept.
    auto share = [&](size_t i, size_t j) {
        if (i < prev.bounds_.size() && prev.haveBounds_[i] && !next.haveBounds_[j]) {
            next.bounds_[j] = prev.bounds_[i];
            next.haveBounds_[j] = true;
        }
    };
    size_t pre = 0;
    // Equal commands at the start and then at the end are skipped. For A B C D turning into A X C
    // D, pre is 1 and suf is 2, leaving only B and X to compare.
    while (pre < n && pre < m && a[pre] == b[pre]) {
        share(pre, pre);
        ++pre;
    }
    size_t suf = 0;
    // The suffix may not reach into the prefix, or a command would be matched twice. For A A
    // turning into A, the prefix takes the one new command and one old A remains as damage.
    while (suf < n - pre && suf < m - pre && a[n - 1 - suf] == b[m - 1 - suf]) {
        share(n - 1 - suf, m - 1 - suf);
        ++suf;
    }
    std::vector<PixelRect> rects;
    auto add = [&](PixelRect r) {
        if (!r.Empty()) rects.push_back(r);
    };
    // With equally many left on both sides, commands are paired by position. A changed pair adds
    // both boxes: the old one to clear what was there, the new one to paint what is there now.
    if (n - pre - suf == m - pre - suf) {
        for (size_t i = pre; i < n - suf; ++i) {
            if (a[i] == b[i]) {
                share(i, i);
                continue;
            }
            add(prev.Bounds(i));
            add(next.Bounds(i));
        }
    } else {
        // With different counts positions no longer correspond, so everything between prefix and
        // suffix is damage. A single command inserted between unchanged ones still adds just its
        // own box.
        for (size_t i = pre; i < n - suf; ++i)
            add(prev.Bounds(i));
        for (size_t j = pre; j < m - suf; ++j)
            add(next.Bounds(j));
    }
    // Calls that draw nothing on the frame may come and go without damage.
    return Merge(std::move(rects), frame);
}

// Works in three steps: joins boxes that are cheap to join, forces the number down to maxRects,
// then falls back to the whole frame when the boxes cover most of it. maxRects must be at least 1,
// since a forced join needs two boxes.
std::vector<PixelRect> DisplayList::Merge(std::vector<PixelRect> rects, PixelRect frame,
                                          size_t maxRects) {
    // Two boxes become one when the box around both wastes little.
    auto worthJoining = [](const PixelRect& p, const PixelRect& q) {
        if (p.Intersects(q)) return true;
        // Two boxes of 100 by 100 have a limit of 20000 * 5 / 4 + 4096 = 29096 pixels. With a gap
        // of 20 between them the joint box has 22000 and they are joined; with a gap of 200 it has
        // 40000 and they stay apart.
        long long joined = p.Union(q).Area();
        return joined <= (p.Area() + q.Area()) * 5 / 4 + 64 * 64;
    };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (worthJoining(rects[i], rects[j])) {
                    rects[i] = rects[i].Union(rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    // The search starts over after each join, because the grown box may now be
                    // worth joining with one that was passed over. Each join removes a box, so the
                    // loop ends.
                    merged = true;
                    break;
                }
    }
    while (rects.size() > maxRects) {
        // Join the pair whose box grows least.
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                long long cost =
                    rects[i].Union(rects[j]).Area() - rects[i].Area() - rects[j].Area();
                if (best < 0 || cost < best) {
                    best = cost;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = rects[bi].Union(rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
    long long area = 0;
    for (auto& r : rects)
        area += r.Area();
    // At 60 percent of the frame or more, one full redraw replaces the separate regions: in a
    // frame of 100 by 100 that is from 6000 pixels up.
    if (!rects.empty() && area * 10 >= frame.Area() * 6) return {frame};
    return rects;
}

// Replay ---------------------------------------------------------------------

void DisplayList::Draw(Renderer& target, const DrawCommand& c) const {
    switch (c.op) {
        case DrawCommand::Op::Rect:
            target.FillRect(c.xf, c.rect, c.radius, c.paint, c.outline);
            break;
        case DrawCommand::Op::Ellipse: target.FillEllipse(c.xf, c.rect, c.paint, c.outline); break;
        case DrawCommand::Op::Polyline:
            target.StrokePolyline(c.xf, c.points, c.width, c.paint);
            break;
        case DrawCommand::Op::Image:
            // The recorded id means nothing to the target, so the image is looked up there by
            // path. An image it cannot load is skipped.
            if (ImageId id = target.LoadImage(ImagePath(c.image)))
                target.DrawImage(c.xf, c.rect, id, c.tint);
            break;
        case DrawCommand::Op::Text: target.DrawText(c.xf, c.rect, c.text, c.style); break;
    }
}

void DisplayList::Replay(Renderer& target) const {
    target.BeginFrame(width_, height_, clear_);
    for (const auto& c : commands_)
        Draw(target, c);
    target.EndFrame();
}

void DisplayList::ReplayRegion(Renderer& target, PixelRect region) const {
    region = region.Intersect({0, 0, width_, height_});
    // With nothing of the region inside the frame, the target is not called at all.
    if (region.Empty()) return;
    target.BeginRegion(region, clear_);
    // Commands keep their recorded order, so later ones still cover earlier ones. Skipping by box
    // is right only while a box is never smaller than what its command draws.
    for (size_t i = 0; i < commands_.size(); ++i)
        if (Bounds(i).Intersects(region)) Draw(target, commands_[i]);
    target.EndRegion();
}

}  // namespace engine
