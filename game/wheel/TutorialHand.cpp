/*
 * Moves a hand over the wheel along the first open answer until a swipe joins a letter. Start
 * decides whether the lesson runs; each Update then looks for the ending swipe, waits out the
 * first delay, hides the hand during a dialog or drag, and otherwise rebuilds the path and places
 * the hand. TipAt works from path and time alone, so setting `elapsed_` to 0 is enough to begin a
 * round afresh.
 */
#include "game/wheel/TutorialHand.h"

#include <algorithm>

#include "engine/AlphaGroup.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/board/WordRegion.h"
#include "game/puzzle/Letters.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/Pan.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"

bool TutorialHand::Done() {
    return CPrefs::GetInt(kDoneKey, 0) == 1;
}

bool TutorialHand::Teaches(int world, int subWorld, int level) {
    return world == 0 && subWorld == 0 && level == 0;
}

void TutorialHand::Awake() {
    instance = this;
}

void TutorialHand::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialHand::Start() {
    // Levels that don't teach count as finished too, but the stored key is left alone, so the
    // lesson still waits for its own level.
    finished_ = Done() || !Teaches(GameState::currentWorld, GameState::currentSubWorld,
                                   GameState::currentLevel);
    if (hand) hand->SetActive(false);
}

bool TutorialHand::IsShowing() const {
    return hand && hand->activeInHierarchy();
}

double TutorialHand::RoundSeconds(size_t letters) {
    if (letters == 0) return 0;
    // Three letters take 0.3 + 0.5 * 2 + 0.4 + 0.3 + 0.5 = 2.5 seconds. Zero letters must return
    // earlier, as letters - 1 would wrap.
    return kAppear + kStep * static_cast<double>(letters - 1) + kRest + kAppear + kPause;
}

engine::Vec2 TutorialHand::TipAt(const std::vector<engine::Vec2>& path, double t, float* alpha) {
    if (path.empty()) {
        if (alpha) *alpha = 0;
        return {};
    }
    const double round = RoundSeconds(path.size());
    // Whole rounds are dropped: with rounds of 2.5 seconds, t = 6 becomes 1.
    t = t - round * static_cast<double>(static_cast<long long>(t / round));
    const double moving = kStep * static_cast<double>(path.size() - 1);
    float a = 1;
    engine::Vec2 at = path.back();
    if (t < kAppear) {
        a = static_cast<float>(t / kAppear);
        at = path.front();
    } else if (t < kAppear + moving) {
        // For t = 1, s = (1 - 0.3) / 0.5 = 1.4: the tip is 0.4 of the way from path[1] to path[2].
        double s = (t - kAppear) / kStep;
        // The cap keeps i + 1 inside the path should rounding lift s to the last index. A single
        // letter has moving = 0 and never enters this branch, so size() - 2 cannot wrap.
        size_t i = std::min(static_cast<size_t>(s), path.size() - 2);
        at = engine::Lerp(path[i], path[i + 1], static_cast<float>(s - static_cast<double>(i)));
    } else if (t < kAppear + moving + kRest) {
        at = path.back();
    } else if (t < kAppear + moving + kRest + kAppear) {
        a = static_cast<float>(1 - (t - kAppear - moving - kRest) / kAppear);
    } else {
        a = 0;
    }
    if (alpha) *alpha = std::clamp(a, 0.f, 1.f);
    return at;
}

void TutorialHand::BuildPath() {
    path_.clear();
    Pan* pan = Pan::instance;
    WordRegion* board = WordRegion::instance;
    if (!pan || !board) return;
    const std::vector<std::string> open = board->puzzle.OpenAnswers();
    if (open.empty()) return;
    // Each letter of the answer on a slot showing it, each slot once.
    auto slots = Letters::Split(pan->panWord);
    std::vector<bool> used(slots.size(), false);
    for (const std::string& letter : Letters::Split(open.front())) {
        bool found = false;
        for (size_t k = 0; k < slots.size() && !found; ++k) {
            if (used[k] || Letters::Upper(slots[k]) != letter) continue;
            used[k] = true;
            found = true;
            path_.push_back(pan->letterPositions[k].xy());
        }
        // One letter without a free slot discards the whole path, so the hand never traces part of
        // an answer.
        if (!found) {
            path_.clear();
            return;
        }
    }
}

void TutorialHand::Finish() {
    finished_ = true;
    CPrefs::SetInt(kDoneKey, 1);
    if (hand) hand->SetActive(false);
}

void TutorialHand::Update() {
    if (finished_ || !hand) return;
    // The player's first swipe that joins a letter ends the lesson.
    if (LineDrawer::instance && LineDrawer::instance->isDragging &&
        !LineDrawer::instance->currentIndexes.empty()) {
        Finish();
        return;
    }
    // This comes after the swipe test, so a swipe made during the delay already ends the lesson.
    if (waited_ < kFirstDelay) {
        waited_ += engine().time().deltaTime;
        return;
    }
    const bool blocked =
        DialogController::instance && DialogController::instance->IsDialogShowing();
    if (blocked || (LineDrawer::instance && LineDrawer::instance->isDragging)) {
        hand->SetActive(false);
        // The hand will come back fading in on the first letter. `waited_` is kept, so the first
        // delay is not repeated.
        elapsed_ = 0;
        return;
    }
    // The slots where they are drawn now, and the first answer still open.
    BuildPath();
    // Without a path the lesson's clock stands still instead of going back to 0.
    if (path_.empty()) {
        hand->SetActive(false);
        return;
    }
    elapsed_ += engine().time().deltaTime;
    float alpha = 0;
    engine::Vec2 tip = TipAt(path_, elapsed_, &alpha);
    hand->SetActive(true);
    hand->SetWorldPosition({tip.x, tip.y, 0});
    if (auto* g = hand->GetComponent<engine::AlphaGroup>()) g->alpha = alpha;
}
