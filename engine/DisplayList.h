#pragma once
// One frame's drawing as data: a Renderer that records every call with all
// of its arguments instead of drawing. Two lists compare call by call, so
// whatever a graphic draws differently (a colour, a transform, a letter, a
// point of a line) shows up as a difference without the graphic telling
// anyone; the pixel bounds of the differing calls are the frame's damage.
// A list replays into any Renderer, whole or clipped to a region.
//
// Images are recorded by path: ids handed out here are the same for every
// list (one process-wide table), and a replay loads each path into the
// renderer it draws to.

#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

struct DrawCommand {
    enum class Op { Rect, Ellipse, Polyline, Image, Text };
    Op op = Op::Rect;
    Affine xf;
    RectF rect;  // rectangle, ellipse bounds, image rectangle, text box
    float radius = 0, outline = 0, width = 0;
    Paint paint;
    std::vector<Vec2> points;
    ImageId image = 0;
    Color tint;
    std::string text;
    TextStyle style;

    bool operator==(const DrawCommand& o) const;
};

class DisplayList : public Renderer {
public:
    // `measurer` answers text measurements and image sizes (the renderer
    // the list is meant for); without one texts get a rough estimate.
    explicit DisplayList(Renderer* measurer = nullptr) : measurer_(measurer) {}
    void SetMeasurer(Renderer* r) { measurer_ = r; }

    // Recording ------------------------------------------------------------
    void BeginFrame(int width, int height, Color clear) override;
    void EndFrame() override {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void FillRect(const Affine& xf, RectF rect, float radius, const Paint& paint,
                  float outline = 0) override;
    void FillEllipse(const Affine& xf, RectF bounds, const Paint& paint,
                     float outline = 0) override;
    void StrokePolyline(const Affine& xf, const std::vector<Vec2>& points, float width,
                        const Paint& paint) override;
    void DrawImage(const Affine& xf, RectF rect, ImageId image, Color tint) override;
    void DrawText(const Affine& xf, RectF box, const std::string& utf8,
                  const TextStyle& style) override;
    Vec2 MeasureText(const std::string& utf8, const TextStyle& style, float maxWidth = 0) override;
    ImageId LoadImage(const std::string& path) override;
    Vec2 ImageSize(ImageId image) const override;
    const std::vector<uint32_t>& Pixels() const override;

    // The recorded frame ------------------------------------------------------
    Color clear() const { return clear_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t size() const { return commands_.size(); }
    // Pixel box a command can touch (clipped to the frame); computed once.
    PixelRect Bounds(size_t index) const;

    // Draws the whole list as a new frame.
    void Replay(Renderer& target) const;
    // Repaints `region` of the target's last frame from this list.
    void ReplayRegion(Renderer& target, PixelRect region) const;

    // Regions where `next` differs from `prev`: the bounds, before and after,
    // of every call that changed, appeared or went (empty: the frames are
    // the same). A different frame size or clear colour damages the whole
    // frame. Overlapping and nearby boxes are merged into a few rectangles.
    // Calls `next` shares with `prev` take over their bounds.
    static std::vector<PixelRect> Damage(const DisplayList& prev, const DisplayList& next);
    // Merges overlapping or nearby rectangles, at most `maxRects` remain;
    // when they would cover most of `frame`, answers `frame` alone.
    static std::vector<PixelRect> Merge(std::vector<PixelRect> rects, PixelRect frame,
                                        size_t maxRects = 8);

    static const std::string& ImagePath(ImageId id);

private:
    void Draw(Renderer& target, const DrawCommand& c) const;
    PixelRect ComputeBounds(const DrawCommand& c) const;
    DrawCommand& Add(DrawCommand::Op op, const Affine& xf);

    Renderer* measurer_;
    int width_ = 0, height_ = 0;
    Color clear_;
    std::vector<DrawCommand> commands_;
    mutable std::vector<PixelRect> bounds_;
    mutable std::vector<bool> haveBounds_;
};

}  // namespace engine
