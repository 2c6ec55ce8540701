/*
 * Draws an image into the node's rectangle, loading it again only when the path changes.
 */
#include "engine/Image.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

void Image::Draw(Renderer& renderer, const Affine& xf, float alpha) const {
    if (path.empty() || color.a * alpha <= 0) return;
    if (loaded_ != path) {
        id_ = renderer.LoadImage(path);
        // Stored even when loading gave no image, so a failed path is not retried each frame.
        loaded_ = path;
    }
    if (!id_) return;
    RectF r = node()->Rect();
    if (preserveAspect) {
        Vec2 sz = renderer.ImageSize(id_);
        if (sz.x > 0 && sz.y > 0) {
            float s = std::min(r.w / sz.x, r.h / sz.y);
            Vec2 c = r.Center();
            r = {c.x - sz.x * s / 2, c.y - sz.y * s / 2, sz.x * s, sz.y * s};
        }
    }
    Affine down = xf * Affine::Scale({1, -1});
    // Flipped to y down: y 10 with height 30 starts at -40.
    renderer.DrawImage(down, {r.x, -(r.y + r.h), r.w, r.h}, id_, color.WithAlpha(color.a * alpha));
}

}  // namespace engine
