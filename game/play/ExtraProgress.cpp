/*
 * Scales the bar's width with progress: at target 20 and maxWidth 300, current(5) sets 75, and
 * anything above 20 stays at 300.
 */
#include "game/play/ExtraProgress.h"

#include <algorithm>

#include "engine/Node.h"

void ExtraProgress::Awake() {
    if (bar && maxWidth == 0) maxWidth = bar->Size().x;
}

void ExtraProgress::current(float value) {
    current_ = value;
    UpdateUI();
}

void ExtraProgress::UpdateUI() {
    if (target == 0 || !bar) return;
    float f = std::clamp(current_ / target, 0.f, 1.f);
    bar->SetSize({f * maxWidth, bar->Size().y});
}
