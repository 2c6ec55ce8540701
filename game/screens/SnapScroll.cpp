/*
 * Moves the content between pages, by call or by drag. page_ switches as soon as a turn is decided
 * and the content follows: glide_ runs from 0 to 1 in Update, blending from from_ to the page's
 * offset, and 1 means at rest. A drag suspends the glide.
 */
#include "game/screens/SnapScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/Ease.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void SnapScroll::GoToPage(int page, bool animate) {
    int clamped = std::clamp(page, 0, std::max(0, pageCount - 1));
    bool changed = clamped != page_;
    page_ = clamped;
    from_ = x_;
    glide_ = animate ? 0.f : 1.f;
    if (!animate) Place(-pageWidth * static_cast<float>(page_));
    // Listeners hear only of a real change, after page_ is updated; asking for the current page or
    // one past the end stays silent.
    if (changed && onPageChanged) onPageChanged(page_);
}

double SnapScroll::IdleTime() const {
    return dragging_ || glide_ >= 1 ? Behaviour::IdleTime() : 0;
}

void SnapScroll::Update() {
    if (dragging_ || glide_ >= 1) return;
    glide_ = std::min(1.f, glide_ + static_cast<float>(engine().time().deltaTime) / kGlideSeconds);
    float t = engine::Evaluate(engine::Ease::OutSine, glide_);
    float target = -pageWidth * static_cast<float>(page_);
    Place(from_ + (target - from_) * t);
}

void SnapScroll::OnDrag(const engine::PointerData& data) {
    dragging_ = true;
    dragOffset_ = data.position.x - data.pressPosition.x;
    Place(-pageWidth * static_cast<float>(page_) + dragOffset_);
}

void SnapScroll::OnPointerUp(const engine::PointerData& data) {
    if (!dragging_) return;
    dragging_ = false;
    float moved = data.position.x - data.pressPosition.x;
    int to = page_;
    // With pages 1080 wide, a release at -150 on page 1 glides from -1230 to -2160, page 2. A move
    // of 60, or a swipe past the last page, glides back.
    if (moved <= -kSwipeDistance) to = page_ + 1;
    if (moved >= kSwipeDistance) to = page_ - 1;
    from_ = x_;
    glide_ = 0;
    int before = page_;
    page_ = std::clamp(to, 0, std::max(0, pageCount - 1));
    if (page_ != before && onPageChanged) onPageChanged(page_);
}

void SnapScroll::Place(float x) {
    x_ = x;
    if (content) content->SetAnchoredPosition({x, content->AnchoredPosition().y});
}
