#include "ui/fit/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace UI {

using engine::RectF;
using engine::Vec2;

void ScreenFit::Awake() { Ins = this; }

void ScreenFit::OnDestroy() {
    if (Ins == this) Ins = nullptr;
}

void ScreenFit::OnEnable() { pending_ = true; }

void ScreenFit::Update() {
    // The frame after enabling fits even an unchanged size; afterwards only
    // a size change does.
    if (pending_) {
        pending_ = false;
        lastSize = {0, 0};
    }
    Fit();
}

bool ScreenFit::Check() const {
    if (!Canvas || !GameArea || !LeftEdge || !RightEdge || !TopEdge || !BottomEdge) return false;
    if (Tall.y / Tall.x < Wide.y / Wide.x) {
        engine::Log::Error("ScreenFit: Tall rate < Wide rate!");
        return false;
    }
    return true;
}

Vec2 ScreenFit::GetMainGameViewSize() const {
    if (screenPixels) return screenPixels();
    return engine().screenSize();
}

RectF ScreenFit::GetSafeAreaRect(float scale, RectF gameRect) const {
    Vec2 screen = GetMainGameViewSize();
    RectF s = safeAreaPixels ? safeAreaPixels() : RectF{0, 0, screen.x, screen.y};
    char buf[160];
    std::snprintf(buf, sizeof buf, "SafeArea: (x:%.2f, y:%.2f, width:%.2f, height:%.2f)", s.x, s.y,
                  s.w, s.h);
    engine::Log::Info(buf);
    if (!BottomMargin && s.y > 0) {
        s.h += s.y;
        s.y = 0;
    }
    RectF c{(s.x - screen.x / 2) * scale, (s.y - screen.y / 2) * scale, s.w * scale, s.h * scale};
    float x0 = std::max(c.x, gameRect.x), y0 = std::max(c.y, gameRect.y);
    float x1 = std::min(c.xMax(), gameRect.xMax()), y1 = std::min(c.yMax(), gameRect.yMax());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScreenFit::Fit() {
    if (!Check()) return;
    Vec2 size = GetMainGameViewSize();
    if (size == lastSize) return;
    lastSize = size;
    float a = size.x, b = size.y;
    if (a <= 0 || b <= 0) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "ScreenFit: %g x %g", double(a), double(b));
    engine::Log::Info(buf);

    float refW = referenceResolution.x, refH = referenceResolution.y;
    for (engine::Node* edge : {LeftEdge, RightEdge, TopEdge, BottomEdge}) edge->SetActive(false);

    float scale = 0;
    Vec2 game;
    const float tall = Tall.y / Tall.x, wide = Wide.y / Wide.x;
    if (refH / refW < b / a) {
        scale = refW / a;
        float f = refW, e = b * scale;
        if (b / a >= tall) {
            float bar = std::ceil((e - tall * f) * 0.5f);
            for (engine::Node* edge : {TopEdge, BottomEdge}) {
                edge->SetSize({edge->Size().x, bar});
                edge->SetActive(true);
            }
            game = {f, tall * f};
        } else {
            game = {f, e};
        }
    } else {
        scale = refH / b;
        float f = a * scale, e = refH;
        if (b / a < wide) {
            float bar = std::ceil((f - e / wide) * 0.5f);
            for (engine::Node* edge : {LeftEdge, RightEdge}) {
                edge->SetSize({bar, edge->Size().y});
                edge->SetActive(true);
            }
            game = {e / wide, e};
        } else {
            game = {f, e};
        }
    }
    GameArea->SetSize(game);

    if (!SafeArea) return;
    RectF r = GetSafeAreaRect(scale, GameArea->Rect());
    SafeArea->SetAnchoredPosition(r.Center());
    if (r.w >= refW && r.h >= refH) {
        SafeArea->SetLocalScale({1, 1, 1});
        SafeArea->SetSize({r.w, r.h});
        return;
    }
    float kw = r.w / refW, kh = r.h / refH;
    float k = kw < kh ? kw : kh;
    SafeArea->SetLocalScale({k, k, 1});
    SafeArea->SetSize(k > 0 ? Vec2{r.w / k, r.h / k} : Vec2{0, 0});
}

}  // namespace UI
