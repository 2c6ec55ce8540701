// Renders the play screen to PNG files at a few moments of play: a fresh
// level, a swipe in progress with its chain, a found word, the win dialog;
// then the largest board mid-swipe with a hint and a bonus word, the bonus
// dialog ready to claim, and a level that cannot be loaded.
// Usage: play_screenshots [OUTPUT_DIR] [WORLD SUBWORLD LEVEL]
// (default: the current directory, level 0 2 3).

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/level/BriskUtils.h"
#include "game/wheel/Pan.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/Prefs.h"
#include "tests/game/PlaySession.h"
#include "tests/support/Screenshot.h"

namespace {

using testing_support::Screenshot;

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : ".";
    int w = argc > 4 ? std::atoi(argv[2]) : 0;
    int s = argc > 4 ? std::atoi(argv[3]) : 2;
    int l = argc > 4 ? std::atoi(argv[4]) : 3;
    std::filesystem::create_directories(dir);

    engine::SettingsStore store;
    game_test::PlaySession session(store);
    platform::SoftwareRenderer renderer(1080, 1920);
    session.Open(w, s, l);
    auto& h = session.harness();
    h.engine().SetTextMeasurer(&renderer);
    h.Run(0.5);
    bool ok = Screenshot(h.engine(), renderer, dir, "play_fresh");

    WordRegion* board = WordRegion::instance;
    if (!board || board->lines.empty()) {
        engine::Log::Error("the level did not load");
        return 1;
    }
    // Mid-swipe: the longest answer, held on its second-to-last letter.
    const std::string longest = board->lines.back()->answer;
    auto path = session.PathFor(longest);
    path.pop_back();
    h.Drag(path, 0.4, false);
    engine::Vec2 last = path.back(), finger = last + engine::Vec2{60, -90};
    h.Move(finger);
    ok = Screenshot(h.engine(), renderer, dir, "play_swipe") && ok;
    h.Up(finger);
    h.Run(0.6);

    // A found word, mid fly-in and settled.
    session.Swipe(board->lines.front()->answer);
    h.Run(0.12);
    ok = Screenshot(h.engine(), renderer, dir, "play_found_flying") && ok;
    h.Run(1.0);
    ok = Screenshot(h.engine(), renderer, dir, "play_found") && ok;

    // Every other answer, then the win dialog.
    for (size_t i = 1; i < board->lines.size(); ++i) {
        if (!board->lines[i]->isShown) session.Swipe(board->lines[i]->answer);
        h.Run(0.1);
    }
    h.Run(0.4);
    ok = Screenshot(h.engine(), renderer, dir, "play_complete") && ok;
    h.Run(2.0);
    ok = Screenshot(h.engine(), renderer, dir, "play_win") && ok;

    // The largest board: a hint, a bonus word in flight, a chain through
    // all seven letters.
    Prefs::unlockedWorld(9);
    Prefs::unlockedSubWorld(4);
    Prefs::unlockedLevel(17);
    session.Open(9, 4, 17);
    auto& big = session.harness();
    big.engine().SetTextMeasurer(&renderer);
    big.Run(0.3);
    board = WordRegion::instance;
    for (size_t i = 0; i + 1 < board->lines.size(); i += 3)
        session.Swipe(board->lines[i]->answer);
    board->HintClick();
    big.Run(1.0);
    // The level's first bonus word, as the wheel spells it.
    std::string bonus = Brisk::Utils::Load(9, 4, 17)->ValidWordList().front();
    for (char& c : bonus)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    session.Swipe(bonus);
    big.Run(0.12);
    ok = Screenshot(big.engine(), renderer, dir, "big_bonus_flying") && ok;
    big.Run(1.0);
    std::vector<engine::Vec2> all;
    for (const auto& p : Pan::instance->letterPositions)
        all.push_back(p.xy());
    big.Drag(all, 0.6, false);
    ok = Screenshot(big.engine(), renderer, dir, "big_swipe") && ok;
    big.Up(all.back());
    big.Run(1.0);

    Prefs::extraProgress(5);
    DialogController::instance->ShowDialog(DialogType::ExtraWord, DialogShow::REPLACE_CURRENT);
    big.Run(0.5);
    ok = Screenshot(big.engine(), renderer, dir, "bonus_dialog") && ok;

    session.Open(0, 0, 12);
    session.harness().engine().SetTextMeasurer(&renderer);
    session.harness().Run(0.3);
    ok = Screenshot(session.harness().engine(), renderer, dir, "missing_level") && ok;
    return ok ? 0 : 1;
}
