/*
 * Drives a real play screen on a headless harness with swipes given as words. Opening a level or a
 * daily puzzle discards the old harness, resets the global game state, selects what to play and
 * only then builds the new screen, while the bound settings store carries over. A swipe turns its
 * word into wheel slot centres and passes them to the harness as one drag, so a level or puzzle
 * must be open first.
 */
#include "tests/game/PlaySession.h"

#include <algorithm>
#include <stdexcept>

#include "engine/PlayerPrefs.h"
#include "game/daily/DailyPuzzle.h"
#include "game/puzzle/Letters.h"
#include "game/play/MainController.h"
#include "game/play/PlayScreen.h"
#include "game/wheel/Pan.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"

namespace game_test {

PlaySession::PlaySession(engine::SettingsStore& store) : store_(store) {
    engine::PlayerPrefs::Bind(&store_);
    testing_support::UseProjectAssets();
}

PlaySession::~PlaySession() {
    // The harness goes before the store is unbound, so whatever its teardown reads or saves still
    // has a store behind it.
    harness_.reset();
    engine::PlayerPrefs::Bind(nullptr);
}

void PlaySession::Open(int world, int subWorld, int level) {
    harness_.reset();
    GameState::Reset();
    GameState::currentWorld = world;
    GameState::currentSubWorld = subWorld;
    GameState::currentLevel = level;
    harness_ = std::make_unique<testing_support::Harness>();
    PlayScreen::Build(harness_->engine(), harness_->root());
    harness_->Step(2);
    // The first level explains itself half a second after the start; the
    // sessions play, so they wait for that dialog and close it.
    if (world == 0 && subWorld == 0 && level == 0) {
        harness_->Run(MainController::kHowToPlayDelay + 0.05);
        if (DialogController::instance) DialogController::instance->CloseCurrentDialog();
        harness_->Run(0.3);
    }
}

void PlaySession::OpenDaily(int day) {
    harness_.reset();
    GameState::Reset();
    DailyPuzzle::Begin(day);
    harness_ = std::make_unique<testing_support::Harness>();
    PlayScreen::Build(harness_->engine(), harness_->root());
    harness_->Step(2);
}

engine::Vec2 PlaySession::SlotCenter(const std::string& letter, std::vector<int>* used) const {
    const Pan* pan = Pan::instance;
    if (!pan) throw std::runtime_error("no wheel");
    auto letters = Letters::Split(pan->panWord);
    // A repeated letter takes its next free slot: on a wheel "tat" the first T takes index 0, and
    // the second finds 0 in `used` and takes index 2. Without `used`, the first match is returned
    // every time.
    for (size_t k = 0; k < letters.size(); ++k) {
        if (Letters::Upper(letters[k]) != letter) continue;
        if (used && std::count(used->begin(), used->end(), static_cast<int>(k))) continue;
        if (used) used->push_back(static_cast<int>(k));
        return pan->letterPositions[k].xy();
    }
    throw std::runtime_error("the wheel has no free letter " + letter);
}

std::vector<engine::Vec2> PlaySession::PathFor(const std::string& word) const {
    std::vector<int> used;
    std::vector<engine::Vec2> path;
    for (const auto& l : Letters::Split(word))
        path.push_back(SlotCenter(l, &used));
    return path;
}

void PlaySession::Swipe(const std::string& word, double seconds) {
    harness_->Drag(PathFor(word), seconds);
}

}  // namespace game_test
