#include "game/wheel/LineDrawer.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/Shape.h"
#include "game/board/WordRegion.h"
#include "game/wheel/CatmullRom.h"
#include "game/wheel/Pan.h"
#include "game/wheel/TextPreview.h"
#include "services/dialogs/DialogController.h"

using engine::Vec3;

void LineDrawer::Awake() {
    instance = this;
}

void LineDrawer::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int LineDrawer::GetNearestPosition(Vec3 point, const std::vector<Vec3>& list) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < list.size(); ++i) {
        float d = engine::Distance(point, list[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void LineDrawer::Join(int slot) {
    const size_t n = currentIndexes.size();
    bool changed = false;
    if (n >= 2 && slot == currentIndexes[n - 2]) {
        currentIndexes.pop_back();
        changed = true;
    } else if (std::find(currentIndexes.begin(), currentIndexes.end(), slot) ==
               currentIndexes.end()) {
        currentIndexes.push_back(slot);
        changed = true;
    }
    if (!changed) return;
    if (textPreview) textPreview->SetIndexes(currentIndexes);
    if (Pan::instance) Pan::instance->SetJoined(currentIndexes);
}

float LineDrawer::HitRadius() const {
    float s = node()->WorldTransform().UniformScale();
    return s > 0 ? RADIUS * s : RADIUS;
}

void LineDrawer::BuildPoints() {
    points.clear();
    for (int s : currentIndexes)
        points.push_back(letterPositions[static_cast<size_t>(s)]);
    if (points.size() == 1) {
        points.push_back(mousePoint);
    } else if (points.size() >= 2 && engine::Distance(points.back(), mousePoint) >= HitRadius()) {
        points.push_back(mousePoint);
    }
}

void LineDrawer::EndPress(bool submit) {
    isDragging = false;
    currentIndexes.clear();
    points.clear();
    positions.clear();
    if (Pan::instance) Pan::instance->SetJoined({});
    if (!submit) {
        if (textPreview) textPreview->FadeOut();
        return;
    }
    std::string word = textPreview ? textPreview->GetText() : std::string();
    if (WordRegion::instance) WordRegion::instance->CheckAnswer(word);
}

void LineDrawer::Update() {
    if (DialogController::instance && DialogController::instance->IsDialogShowing()) return;
    const engine::Input& in = engine().input();
    // The slots where they are drawn now (the screen may have been refitted).
    if (Pan::instance) Pan::instance->RefreshPositions();

    if (in.PointerDown()) {
        if (textPreview) {
            textPreview->SetText("");
            textPreview->FadeIn();
        }
        // A fresh press never continues an older chain.
        currentIndexes.clear();
    }
    if (in.PointerHeld()) {
        isDragging = true;
        if (textPreview) textPreview->SetActive(true);
        engine::Vec2 p = in.PointerPosition();
        mousePoint = {p.x, p.y, Pan::kDepth};
        int s = GetNearestPosition(mousePoint, letterPositions);
        if (s >= 0 &&
            engine::Distance(letterPositions[static_cast<size_t>(s)], mousePoint) < HitRadius())
            Join(s);
        BuildPoints();
    } else if (in.PointerUp()) {
        EndPress(true);
    } else if (isDragging) {
        // The release happened while a dialog showed.
        EndPress(false);
    }
    Draw();
}

void LineDrawer::Draw() {
    if (!lineRenderer) return;
    lineRenderer->points.clear();
    positions.clear();
    if (points.size() <= 1 || !isDragging) return;
    positions = CatmullRom::Smooth(points, kSmoothing);
    engine::Affine toLocal = node()->WorldTransform().Inverse();
    for (const Vec3& p : positions)
        lineRenderer->points.push_back(toLocal.Apply(p.xy()));
}
