/*
 * Measures the screen, picks one scale from pixels to canvas units and sizes the nested nodes from
 * the outside in: canvas, game area with its filler bars, safe panel, layout frame. FitNow does
 * this work for Update, Fit and Refit, and lastSize tells an unforced run whether there is
 * anything to do. PlaceLayout records how far the frame falls short of the panel and of the
 * screen; BleedLayoutChildren then spends those amounts on the frame's children. The widening pass
 * therefore has to follow the fit, and Update repeats it each frame to catch new children.
 */
#include "ui/fit/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"

namespace UI {

using engine::Engine;
using engine::RectF;
using engine::Vec2;

namespace {

// Marks a child of the layout frame once it has been looked at: how it
// bleeds, and its own size delta and position before the bleed was added.
struct LayoutBleed : engine::Component {
    enum class Kind { None, Panel, Screen } kind = Kind::None;
    Vec2 baseDelta, basePos;
    // The amounts currently included in the child's values. Keeping them apart from the base lets
    // a new fit replace the old widening instead of adding to it.
    Vec2 appliedDelta, appliedPos;
};

bool Stretched(const engine::Node& n) {
    return n.hasRect() && n.anchorMin() == Vec2{0, 0} && n.anchorMax() == Vec2{1, 1};
}

// A stretched child that starts a drawing group of its own (a dialog or dim
// layer) covers the whole screen, bars included; one that paints the frame
// (a graphic of its own that is not fully transparent: a background) covers
// the panel. Stretched containers that only hold positioned content (a
// scroll area, a hit area) keep the frame.
LayoutBleed::Kind BleedOf(const engine::Node& n) {
    if (!Stretched(n)) return LayoutBleed::Kind::None;
    // Tested before the graphics, so a child with both a canvas and a visible graphic is widened
    // to the screen, not just to the panel.
    if (n.GetComponent<engine::Canvas>()) return LayoutBleed::Kind::Screen;
    for (const auto& c : n.components())
        if (auto* g = dynamic_cast<const engine::Graphic*>(c.get()); g && g->color.a > 0)
            return LayoutBleed::Kind::Panel;
    return LayoutBleed::Kind::None;
}

}  // namespace

ScreenFit* ScreenFit::Create(engine::Node* parent, const std::string& name,
                             engine::Color edgeColor) {
    engine::Node* canvas = parent->AddChild(name);
    canvas->EnsureRect();
    canvas->SetSize(Engine::kReferenceSize);
    engine::Node* game = canvas->AddChild("GameArea");
    game->SetSize(Engine::kReferenceSize);
    engine::Node* safe = game->AddChild("SafeArea");
    safe->SetSize(Engine::kReferenceSize);
    engine::Node* layout = safe->AddChild("Layout");
    layout->SetSize(Engine::kReferenceSize);
    // Edges: anchored to their side of the canvas, growing inwards.
    auto edge = [&](const char* edgeName, Vec2 aMin, Vec2 aMax, Vec2 pivot) {
        engine::Node* n = canvas->AddChild(edgeName);
        // Stretched along its side, no thickness until a fit needs it.
        n->SetAnchors(aMin, aMax);
        n->SetPivot(pivot);
        n->SetSizeDelta({0, 0});
        n->SetAnchoredPosition({0, 0});
        n->AddComponent<engine::Shape>()->color = edgeColor;
        n->SetActive(false);
        return n;
    };
    auto* fit = canvas->AddComponent<ScreenFit>();
    fit->Canvas = canvas;
    fit->GameArea = game;
    fit->SafeArea = safe;
    fit->Layout = layout;
    fit->ScaleCanvas = true;
    // The edges are created after GameArea, so as later siblings they draw over it.
    fit->LeftEdge = edge("LeftEdge", {0, 0}, {0, 1}, {0, 0.5f});
    fit->RightEdge = edge("RightEdge", {1, 0}, {1, 1}, {1, 0.5f});
    fit->TopEdge = edge("TopEdge", {0, 1}, {1, 1}, {0.5f, 1});
    fit->BottomEdge = edge("BottomEdge", {0, 0}, {1, 0}, {0.5f, 0});
    // Has to come last: Check turns the fit down while any edge pointer is still null.
    fit->Refit();
    return fit;
}

std::array<engine::Shape*, 4> ScreenFit::EdgeShapes() const {
    auto shape = [](engine::Node* n) { return n ? n->GetComponent<engine::Shape>() : nullptr; };
    return {shape(LeftEdge), shape(RightEdge), shape(TopEdge), shape(BottomEdge)};
}

void ScreenFit::Awake() {
    Ins = this;
}

void ScreenFit::OnDestroy() {
    // A newer instance may have taken over Ins; its registration must survive this one's end.
    if (Ins == this) Ins = nullptr;
}

void ScreenFit::OnEnable() {
    pending_ = true;
}

void ScreenFit::Update() {
    // The frame after enabling fits even an unchanged size; afterwards only
    // a size change does.
    FitNow(pending_);
    pending_ = false;
    BleedLayoutChildren();
}

// Unlike Refit, this leaves the widening of the layout's children to the next Update.
void ScreenFit::Fit() {
    FitNow(false);
}

void ScreenFit::Refit() {
    FitNow(true);
    BleedLayoutChildren();
}

Vec2 ScreenFit::LayoutToScreen(Vec2 reference) const {
    if (!Layout) return reference;
    RectF r = Layout->Rect();
    // The reference point counts from the frame's lower-left corner, so that corner is added to
    // get the local coordinates the transform takes.
    return Layout->WorldTransform().Apply({r.x + reference.x, r.y + reference.y});
}

void ScreenFit::ApplyCanvasScale(Vec2 screen, float scale) {
    // Written as !(scale > 0) so that NaN is refused along with zero and negatives, before the
    // division by scale.
    if (!ScaleCanvas || !Canvas || !(scale > 0)) return;
    Canvas->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Canvas->SetPivot({0.5f, 0.5f});
    Canvas->SetAnchoredPosition({0, 0});
    // Size and local scale cancel out on screen: 1125 x 2436 pixels at scale 0.96 give a canvas of
    // 1080 x 2338.56 units, drawn at 1 / 0.96.
    Canvas->SetSize({screen.x * scale, screen.y * scale});
    Canvas->SetLocalScale({1 / scale, 1 / scale, 1});
}

void ScreenFit::PlaceLayout() {
    if (!Layout) return;
    engine::Node* panel = Layout->parent();
    Vec2 ref = referenceResolution;
    Layout->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Layout->SetPivot({0.5f, 0.5f});
    Layout->SetAnchoredPosition({0, 0});
    Layout->SetSize(ref);
    Vec2 room = panel && panel->hasRect() ? panel->Size() : ref;
    // A 1080 x 2338.56 panel around the 1080 x 1920 frame gives 0 and 418.56. The clamp keeps a
    // smaller panel from shrinking the children.
    bleed_ = {std::max(0.f, room.x - ref.x), std::max(0.f, room.y - ref.y)};
    // The whole canvas (the screen) in the frame's own units.
    screenBleed_ = bleed_;
    screenOffset_ = {0, 0};
    if (Canvas && Canvas->hasRect()) {
        // Going through world space takes in the safe panel's own scale: at 0.9, a canvas 1080
        // units wide measures 1200 in frame units, so the screen bleed is 120.
        engine::Affine toLayout = Layout->WorldTransform().Inverse() * Canvas->WorldTransform();
        RectF c = Canvas->Rect();
        Vec2 a = toLayout.Apply({c.x, c.y}), b = toLayout.Apply({c.xMax(), c.yMax()});
        Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
        // An inverse of a zero scale can yield non-finite corners; the panel's bleed and zero
        // offset set above then stay in force.
        if (std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) &&
            std::isfinite(hi.y)) {
            screenBleed_ = {std::max(0.f, hi.x - lo.x - ref.x), std::max(0.f, hi.y - lo.y - ref.y)};
            // The frame's local origin is its centred pivot, so the middle of the canvas is itself
            // the shift needed.
            screenOffset_ = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
        }
    }
}

void ScreenFit::BleedLayoutChildren() {
    if (!Layout) return;
    for (const auto& child : Layout->children()) {
        auto* mark = child->GetComponent<LayoutBleed>();
        // The kind is decided once, on first sight: a canvas or graphic added to the child later
        // does not change it.
        if (!mark) {
            mark = child->AddComponent<LayoutBleed>();
            mark->kind = BleedOf(*child);
            mark->baseDelta = child->sizeDelta();
            mark->basePos = child->AnchoredPosition();
        }
        if (mark->kind == LayoutBleed::Kind::None) continue;
        const bool screen = mark->kind == LayoutBleed::Kind::Screen;
        const Vec2 delta = screen ? screenBleed_ : bleed_;
        const Vec2 pos = screen ? screenOffset_ : Vec2{0, 0};
        if (child->sizeDelta() != mark->baseDelta + mark->appliedDelta ||
            child->AnchoredPosition() != mark->basePos + mark->appliedPos) {
            // Changed by its owner meanwhile: that is its own value now.
            mark->baseDelta = child->sizeDelta() - mark->appliedDelta;
            mark->basePos = child->AnchoredPosition() - mark->appliedPos;
        }
        // Amounts start at zero, so children are written to only when the fit's result differs
        // from what they already carry.
        if (mark->appliedDelta == delta && mark->appliedPos == pos) continue;
        mark->appliedDelta = delta;
        mark->appliedPos = pos;
        child->SetSizeDelta(mark->baseDelta + delta);
        child->SetAnchoredPosition(mark->basePos + pos);
    }
}

bool ScreenFit::Check() const {
    // SafeArea and Layout are not required here, because FitNow and PlaceLayout work without them.
    if (!Canvas || !GameArea || !LeftEdge || !RightEdge || !TopEdge || !BottomEdge) return false;
    // With the default values this compares 2436 / 1125 = 2.165 with 4 / 3 = 1.333. The reverse
    // order would leave no permitted range between them.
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
    if (!quiet_) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "SafeArea: (x:%.2f, y:%.2f, width:%.2f, height:%.2f)", s.x,
                      s.y, s.w, s.h);
        engine::Log::Info(buf);
    }
    // Without a bottom margin the area is extended down to the screen's edge while its top stays
    // put: y 102, height 2202 becomes y 0, height 2304.
    if (!BottomMargin && s.y > 0) {
        s.h += s.y;
        s.y = 0;
    }
    // Moves the origin from the lower left to the screen's centre and converts to canvas units, to
    // match the game rectangle: pixel 0 of 1125 at scale 0.96 lands at -540.
    RectF c{(s.x - screen.x / 2) * scale, (s.y - screen.y / 2) * scale, s.w * scale, s.h * scale};
    float x0 = std::max(c.x, gameRect.x), y0 = std::max(c.y, gameRect.y);
    float x1 = std::min(c.xMax(), gameRect.xMax()), y1 = std::min(c.yMax(), gameRect.yMax());
    // No overlap returns a default rectangle, never one with negative sizes.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScreenFit::FitNow(bool force) {
    if (!Check()) return;
    Vec2 size = GetMainGameViewSize();
    const bool changed = size != lastSize;
    if (!changed && !force) return;
    // Stored before the zero-size test, so a minimised window is remembered and its restored size
    // counts as a change.
    lastSize = size;
    float a = size.x, b = size.y;
    if (!(a > 0) || !(b > 0)) return;  // a minimised window: nothing to fit
    // A forced run over an unchanged size (the frame after enabling, a
    // refit after building) lays out again without logging it again.
    quiet_ = !changed;
    // Clears the flag on every way out, early returns included, so later direct calls to
    // GetSafeAreaRect log again.
    struct Loud {
        bool& quiet;
        ~Loud() { quiet = false; }
    } loud{quiet_};
    if (changed) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "ScreenFit: %g x %g", double(a), double(b));
        engine::Log::Info(buf);
    }

    float refW = referenceResolution.x, refH = referenceResolution.y;
    // All bars are hidden first; the branches below switch on just the pair this ratio needs.
    for (engine::Node* edge : {LeftEdge, RightEdge, TopEdge, BottomEdge})
        edge->SetActive(false);

    float scale = 0;
    Vec2 game;
    const float tall = Tall.y / Tall.x, wide = Wide.y / Wide.x;
    // A screen taller than the reference is scaled by its width. For 1000 x 2400 the scale is 1.08
    // and e is 2592; the game area stops at 2338.56, leaving bars of ceil(126.72) = 127.
    if (refH / refW < b / a) {
        scale = refW / a;
        float f = refW, e = b * scale;
        if (b / a >= tall) {
            // Rounding up lets a bar overlap the game area by less than a unit, where rounding
            // down could leave a gap.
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
        // Otherwise the height sets the scale. For 1920 x 1080, f is 3413.33 and the game area is
        // held to 1920 / 1.333 = 1440, so each side bar is ceil(986.67) = 987.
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
    ApplyCanvasScale(size, scale);
    // Must precede GetSafeAreaRect, which clips against this node's new rectangle.
    GameArea->SetSize(game);

    if (!SafeArea) {
        PlaceLayout();
        return;
    }
    RectF r = GetSafeAreaRect(scale, GameArea->Rect());
    SafeArea->SetAnchoredPosition(r.Center());
    if (r.w >= refW && r.h >= refH) {
        SafeArea->SetLocalScale({1, 1, 1});
        SafeArea->SetSize({r.w, r.h});
        PlaceLayout();
        return;
    }
    // The tighter direction sets the scale, and dividing by it lets the panel still fill the safe
    // area: 1080 x 1728 gives k = 0.9 and a panel of 1200 x 1920.
    float kw = r.w / refW, kh = r.h / refH;
    float k = kw < kh ? kw : kh;
    SafeArea->SetLocalScale({k, k, 1});
    SafeArea->SetSize(k > 0 ? Vec2{r.w / k, r.h / k} : Vec2{0, 0});
    PlaceLayout();
}

}  // namespace UI
