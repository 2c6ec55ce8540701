#include "engine/Text.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

void Text::Draw(Renderer& renderer, const Affine& xf, float alpha) const {
    if (text.empty() || color.a * alpha <= 0) return;
    RectF r = node()->Rect();
    // Renderers lay text out with y pointing down; flip the local space.
    Affine down = xf * Affine::Scale({1, -1});
    TextStyle s = style;
    s.color = color.WithAlpha(color.a * alpha);
    renderer.DrawText(down, {r.x, -(r.y + r.h), r.w, r.h}, text, s);
}

Vec2 Text::PreferredSize() const {
    if (text.empty()) return {0, 0};
    float maxWidth = style.wrap ? node()->Rect().w : 0;
    if (Renderer* r = node()->engine().textMeasurer()) return r->MeasureText(text, style, maxWidth);
    // No renderer (logic-only runs): a fixed-pitch estimate.
    size_t chars = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++chars;
    return {0.6f * style.size * static_cast<float>(chars), 1.2f * style.size};
}

}  // namespace engine
