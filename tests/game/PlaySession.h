#pragma once
// A play screen on a headless harness, over a settings store that outlives
// it (so a second session is a restart of the game), with helpers that
// swipe words across the real wheel.

#include <memory>
#include <string>
#include <vector>

#include "engine/SettingsStore.h"
#include "tests/support/Harness.h"

namespace game_test {

class PlaySession {
public:
    // Binds `store` as the settings store and points the game data at the
    // project's assets.
    explicit PlaySession(engine::SettingsStore& store);
    ~PlaySession();

    // A fresh process at (world, subWorld, level): GameState is reset, the
    // play screen is built and started.
    void Open(int world, int subWorld, int level);
    // A fresh process that opens the daily puzzle of `day`.
    void OpenDaily(int day);
    testing_support::Harness& harness() { return *harness_; }

    // Centre of the wheel slot showing this letter (the first not in `used`).
    engine::Vec2 SlotCenter(const std::string& letter, std::vector<int>* used = nullptr) const;
    // The slot centres spelling `word` (upper case), each slot once.
    std::vector<engine::Vec2> PathFor(const std::string& word) const;
    // Drags across the word's letters and releases.
    void Swipe(const std::string& word, double seconds = 0.3);

private:
    engine::SettingsStore& store_;
    std::unique_ptr<testing_support::Harness> harness_;
};

}  // namespace game_test
