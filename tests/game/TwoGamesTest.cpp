// Two games in one process, each on its own engine with its own context and
// settings store: words played, stars credited and switches changed in one
// never show in the other, and either can go first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "services/prefs/GameState.h"
#include "game/board/Cell.h"
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/puzzle/Letters.h"
#include "services/stars/CurrencyController.h"
#include "game/play/MainController.h"
#include "game/play/PlayScreen.h"
#include "game/wheel/Pan.h"
#include "services/audio/Sound.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/Prefs.h"
#include "tests/support/Harness.h"

namespace {

using Lines = std::vector<std::string>;

// One game: a harness whose engine has a fresh context, so its settings
// store is the one PlayerPrefs reaches while it runs.
class Game {
public:
    Game() { testing_support::UseProjectAssets(); }

    engine::Engine& engine() { return harness_->engine(); }
    engine::SettingsStore& store() { return engine().settings(); }

    // Runs `fn` with this game current, as its frames do.
    template <class F>
    auto In(F fn) {
        engine::Engine::Scope running(engine());
        return fn();
    }

    // The play screen at the first level ("tne": NET, TEN), past the
    // how-to-play dialog it opens.
    void OpenFirstLevel() {
        In([&] {
            GameState::Reset();
            PlayScreen::Build(engine(), harness_->root());
        });
        harness_->Step(2);
        harness_->Run(MainController::kHowToPlayDelay + 0.05);
        In([] {
            if (DialogController::instance) DialogController::instance->CloseCurrentDialog();
        });
        harness_->Run(0.3);
    }

    void Swipe(const std::string& word) {
        std::vector<engine::Vec2> path = In([&] {
            const Pan* pan = Pan::instance;
            auto letters = Letters::Split(pan->panWord);
            std::vector<int> used;
            std::vector<engine::Vec2> points;
            for (const auto& l : Letters::Split(word)) {
                for (size_t k = 0; k < letters.size(); ++k) {
                    if (Letters::Upper(letters[k]) != l || std::count(used.begin(), used.end(), k))
                        continue;
                    used.push_back(static_cast<int>(k));
                    points.push_back(pan->letterPositions[k].xy());
                    break;
                }
            }
            return points;
        });
        harness_->Drag(path, 0.3);
    }

    // The board as text: letters shown, "." for hidden cells.
    Lines Board() {
        return In([] {
            Lines out;
            for (const LineWord* l : WordRegion::instance->lines) {
                std::string s;
                for (const Cell* c : l->cells)
                    s += c->isShown ? c->letter : ".";
                out.push_back(s);
            }
            return out;
        });
    }

    void Close() { harness_.reset(); }

private:
    std::unique_ptr<testing_support::Harness> harness_ = std::make_unique<testing_support::Harness>(
        engine::Engine::kReferenceSize, std::make_shared<engine::Context>());
};

TEST(TwoGamesTest, WordsStarsAndSwitchesStayInTheirOwnGame) {
    Game a;
    Game b;
    a.OpenFirstLevel();
    b.OpenFirstLevel();
    // Each game has its own screen objects.
    EXPECT_NE(a.In([] { return WordRegion::instance.get(); }),
              b.In([] { return WordRegion::instance.get(); }));

    a.Swipe("NET");
    EXPECT_EQ(a.Board(), (Lines{"NET", "..."}));
    EXPECT_EQ(b.Board(), (Lines{"...", "..."}));
    EXPECT_EQ(a.In([] { return Prefs::levelProgress(); }), (Lines{"111", "000"}));
    EXPECT_TRUE(b.In([] { return Prefs::levelProgress(); }).empty());  // nothing saved

    // The second game plays the other word; the first keeps its board.
    const auto storeOfA = a.store().Entries();
    b.Swipe("TEN");
    EXPECT_EQ(b.Board(), (Lines{"...", "TEN"}));
    EXPECT_EQ(a.Board(), (Lines{"NET", "..."}));
    EXPECT_EQ(a.store().Entries(), storeOfA);

    // A credit and a switch in one game.
    const int startB = b.In([] { return CurrencyController::GetBalance(); });
    a.In([] {
        CurrencyController::CreditBalance(7);
        Sound::SetEnabled(false);
    });
    EXPECT_EQ(b.In([] { return CurrencyController::GetBalance(); }), startB);
    EXPECT_TRUE(b.In([] { return Sound::IsEnabled(); }));
    EXPECT_FALSE(a.In([] { return Sound::IsEnabled(); }));
    EXPECT_EQ(a.In([] { return CurrencyController::GetBalance(); }), startB + 7);
}

TEST(TwoGamesTest, TheOlderGameClosingFirstLeavesTheOtherRunning) {
    Game a;
    Game b;
    a.OpenFirstLevel();
    b.OpenFirstLevel();
    a.Close();
    EXPECT_EQ(engine::Engine::Current(), &b.engine());
    ASSERT_NE(b.In([] { return WordRegion::instance.get(); }), nullptr);
    b.Swipe("NET");
    EXPECT_EQ(b.Board(), (Lines{"NET", "..."}));
    EXPECT_EQ(b.In([] { return Prefs::levelProgress(); }), (Lines{"111", "000"}));
}

}  // namespace
