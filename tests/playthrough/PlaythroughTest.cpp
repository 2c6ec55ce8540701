// The whole game through the real program: a fresh player waits for the
// start screen to boot the client and move on home, goes to the world map →
// level select → play, solves the first four levels by swiping across the
// wheel (one hint, one bonus word), goes on to the fifth and quits; a second
// run on the same data directory boots again and finds everything kept.
//
// The script is not written by hand. The same waits, taps and swipes are
// first played on the in-process screens (the real scene builders and the
// real start screen on the engine harness, checked step by step); every tap
// is aimed at the centre of the node it means and every swipe at the
// wheel's own letter positions, and each step is written down as a script
// line as it is played.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/Client.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "game/puzzle/Letters.h"
#include "game/play/MainController.h"
#include "game/screens/ScreenFader.h"
#include "game/wheel/Pan.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "tests/screens/ScreenFlow.h"
#include "tests/support/RunProgram.h"


namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr int kHome = Scenes::kHome, kWorldMap = Scenes::kWorldMap,
              kLevelSelect = Scenes::kLevelSelect, kPlay = Scenes::kPlay;
constexpr double kSwipe = 0.4;

// Plays on the in-process screens and writes each step as a script line.
class ScriptWriter {
public:
    explicit ScriptWriter(screens_test::ScreenFlow& flow) : flow_(flow) {}

    void Wait(double seconds) {
        flow_.harness().Run(seconds);
        out_ << "wait " << seconds << "\n";
    }
    void Shot(const std::string& name) { out_ << "screenshot " << name << "\n"; }
    // The start screen boots and moves on home: waits a tenth of a second
    // at a time until home shows and the fade is over.
    void WaitForBoot() {
        for (int i = 0; i < 50; ++i) {
            if (flow_.screen() == kHome && ScreenFader::instance &&
                !ScreenFader::instance->blocking())
                return;
            Wait(0.1);
        }
        throw std::runtime_error("the start screen did not move on home");
    }
    void Back() {
        flow_.harness().Back();
        out_ << "key back\n";
    }
    void Tap(const std::string& path) {
        engine::Node* n = flow_.Find(path);
        if (!n->activeInHierarchy()) throw std::runtime_error(path + " is not showing");
        Tap(screens_test::ScreenFlow::CenterOf(n));
    }
    void Tap(const engine::Node* node) { Tap(screens_test::ScreenFlow::CenterOf(node)); }
    void Tap(engine::Vec2 p) {
        flow_.harness().Tap(p);
        out_ << "tap " << Num(p.x) << " " << Num(p.y) << "\n";
    }
    // Drags across the wheel's slots spelling `word`, each slot once.
    void Swipe(const std::string& word) {
        const Pan* pan = Pan::instance;
        if (!pan) throw std::runtime_error("no wheel for " + word);
        auto letters = Letters::Split(pan->panWord);
        std::vector<bool> used(letters.size());
        std::vector<engine::Vec2> path;
        for (const auto& l : Letters::Split(word)) {
            size_t k = 0;
            while (k < letters.size() && (used[k] || Letters::Upper(letters[k]) != l))
                ++k;
            if (k == letters.size()) throw std::runtime_error("the wheel cannot spell " + word);
            used[k] = true;
            path.push_back(pan->letterPositions[k].xy());
        }
        flow_.harness().Drag(path, kSwipe);
        out_ << "drag";
        for (auto p : path)
            out_ << " " << Num(p.x) << " " << Num(p.y);
        out_ << " " << kSwipe << "\n";
    }
    std::string Text() const { return out_.str(); }

private:
    static std::string Num(double v) {
        std::ostringstream s;
        s << std::fixed << std::setprecision(1) << v;
        return s.str();
    }
    screens_test::ScreenFlow& flow_;
    std::ostringstream out_;
};

// What the dry run ended with; the program must end with the same.
struct Outcome {
    int world = -1, subWorld = -1, level = -1;
    int coins = -1;
    int extraProgress = -1;
    int totalExtraAdded = -1;
    Lines bonusWords;
};

Outcome Current() {
    GameState::Reset();  // read the store, not what the last run cached
    Outcome o;
    o.world = Prefs::unlockedWorld();
    o.subWorld = Prefs::unlockedSubWorld();
    o.level = Prefs::unlockedLevel();
    o.coins = CurrencyController::GetBalance();
    o.extraProgress = Prefs::extraProgress();
    o.totalExtraAdded = Prefs::totalExtraAdded();
    o.bonusWords = Prefs::GetExtraWords(0, 0, 3);
    return o;
}

class PlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(WC_TEST_TMP) / "playthrough";
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "shots");
        // The program's advertisements (paced and before levels of the
        // first world) close themselves, as a player would close them; the
        // dry run that writes the script shows none.
        fs::create_directories(dir_ / "data");
        std::ofstream(dir_ / "data" / "desktop_plugin.json")
            << R"({"Auto": {"interstitial": "close", "video": "close"}, "InterCloseDelay": 0})";
    }

    bool WinShowing() {
        return DialogController::instance &&
               DialogController::instance->IsDialogShowing(DialogType::Win);
    }
    int PlayLevel() { return MainController::instance ? MainController::instance->level : -1; }

    // Solves the level on show and continues with the win dialog's Next.
    void Solve(screens_test::ScreenFlow& flow, ScriptWriter& w, const Lines& words,
               const std::string& winShot = "") {
        for (const auto& word : words) {
            w.Swipe(word);
            w.Wait(0.8);
        }
        w.Wait(2.0);  // the last word lands, the board celebrates, the panel settles
        ASSERT_TRUE(WinShowing()) << words[0];
        if (!winShot.empty()) w.Shot(winShot);
        const int won = PlayLevel();
        w.Tap("NextButton");
        w.Wait(1.2);  // the fader out and in
        ASSERT_EQ(flow.screen(), kPlay);
        ASSERT_EQ(PlayLevel(), won + 1);
        ASSERT_FALSE(DialogController::instance->IsDialogShowing());
    }

    struct Plan {
        std::string play;     // the first run
        std::string restart;  // the second run
        Outcome outcome;
        int credited = 0;
    };

    // Plays both runs on the in-process screens over one settings store.
    void MakePlan(Plan& plan) {
        engine::SettingsStore store;
        screens_test::ScreenFlow flow(store);
        auto credits =
            CurrencyController::onBallanceIncreased->Add([&](int n) { plan.credited += n; });
        struct Unhook {
            engine::Signal<int>::Handle h;
            ~Unhook() { CurrencyController::onBallanceIncreased->Remove(h); }
        } unhook{credits};

        flow.Boot();
        ScriptWriter w(flow);
        ASSERT_EQ(flow.screen(), Scenes::kMenu);
        w.Shot("start");
        w.WaitForBoot();
        ASSERT_TRUE(VelaPlugin::Client::IsInited());
        w.Wait(0.3);
        w.Shot("home");
        w.Tap("PlayButton");
        w.Wait(1.2);
        ASSERT_EQ(flow.screen(), kWorldMap);
        w.Tap(flow.Find("Items")->Child(0));  // the first sub-world's card
        w.Wait(1.2);
        ASSERT_EQ(flow.screen(), kLevelSelect);
        w.Shot("level-select");
        w.Tap(flow.Find("ScrollContent")->Child(0));  // level 1
        w.Wait(1.2);
        ASSERT_EQ(flow.screen(), kPlay);
        ASSERT_EQ(PlayLevel(), 0);
        ASSERT_TRUE(DialogController::instance->IsDialogShowing(DialogType::HowtoPlay));
        w.Back();
        w.Wait(0.5);
        ASSERT_FALSE(DialogController::instance->IsDialogShowing());

        Solve(flow, w, {"NET", "TEN"}, "level-1-won");
        Solve(flow, w, {"SAW", "WAS"});
        Solve(flow, w, {"NOW", "OWN", "WON"});

        // Level 4, "kats": a hint first, then the bonus word, then the answers.
        ASSERT_EQ(CurrencyController::GetBalance(),
                  CurrencyController::DEFAULT_CURRENCY + plan.credited);
        const int before = CurrencyController::GetBalance();
        w.Tap("HintButton");
        w.Wait(0.8);
        ASSERT_EQ(CurrencyController::GetBalance(), before - 5);
        ASSERT_EQ(Prefs::GetNumHint(0, 0, 3), 1);
        w.Swipe("SKA");
        w.Wait(1.5);
        ASSERT_EQ(Prefs::GetExtraWords(0, 0, 3), Lines{"SKA"});
        w.Shot("bonus-word");
        Solve(flow, w, {"ASK", "SAT", "TASK"}, "level-4-won");
        ASSERT_EQ(MainController::instance->gameLevel->word, "tae");
        w.Shot("level-5");
        plan.play = w.Text();

        // The second run: home again, and Play leads over the world map to
        // where the first stopped.
        GameState::Reset();
        flow.Boot();
        ScriptWriter r(flow);
        r.WaitForBoot();
        r.Wait(0.3);
        r.Tap("PlayButton");
        r.Wait(1.2);
        ASSERT_EQ(flow.screen(), kWorldMap);
        r.Tap(flow.Find("Items")->Child(0));
        r.Wait(1.2);
        ASSERT_EQ(flow.screen(), kLevelSelect);
        r.Tap(flow.Find("ScrollContent")->Child(4));  // the furthest level, 5
        r.Wait(1.2);
        ASSERT_EQ(flow.screen(), kPlay);
        ASSERT_EQ(PlayLevel(), 4);
        r.Shot("restart");
        plan.restart = r.Text();
        plan.outcome = Current();
    }

    int Run(const std::string& name, const std::string& script) {
        const std::string scriptFile = (dir_ / (name + ".script")).string();
        std::ofstream(scriptFile) << script;
        std::vector<std::string> args{
            WC_GAME_EXE, "--headless", "--data-dir",       (dir_ / "data").string(),
            "--script",  scriptFile,   "--screenshot-dir", (dir_ / "shots").string()};
        return testing_support::RunProgram(args, (dir_ / (name + ".stderr")).string());
    }

    // The program's stored state, read as the game reads it.
    Outcome Stored() {
        engine::SettingsStore store(dir_ / "data" / "settings.store");
        EXPECT_TRUE(store.Load());
        engine::PlayerPrefs::Bind(&store);
        engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
        Outcome o = Current();
        engine::PlayerPrefs::Bind(nullptr);
        return o;
    }

    void ExpectSame(const Outcome& got, const Outcome& want, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(got.world, want.world);
        EXPECT_EQ(got.subWorld, want.subWorld);
        EXPECT_EQ(got.level, want.level);
        EXPECT_EQ(got.coins, want.coins);
        EXPECT_EQ(got.extraProgress, want.extraProgress);
        EXPECT_EQ(got.totalExtraAdded, want.totalExtraAdded);
        EXPECT_EQ(got.bonusWords, want.bonusWords);
    }

    fs::path dir_;
};

TEST_F(PlaythroughTest, AFreshPlayerSolvesFourLevelsAndARestartKeepsEverything) {
    Plan plan;
    ASSERT_NO_FATAL_FAILURE(MakePlan(plan));
    const Outcome& want = plan.outcome;
    // What the first four levels leave behind, whatever the wins credited.
    EXPECT_EQ(want.level, 4);
    EXPECT_EQ(want.coins, CurrencyController::DEFAULT_CURRENCY - 5 + plan.credited);
    EXPECT_EQ(want.bonusWords, Lines{"SKA"});
    EXPECT_EQ(want.totalExtraAdded, 1);

    ASSERT_EQ(Run("play", plan.play), 0) << plan.play;
    ExpectSame(Stored(), want, "after the first run");
    for (const char* shot :
         {"start", "home", "level-select", "level-1-won", "bonus-word", "level-4-won", "level-5"})
        EXPECT_TRUE(fs::exists(dir_ / "shots" / (std::string(shot) + ".png"))) << shot;

    ASSERT_EQ(Run("restart", plan.restart), 0) << plan.restart;
    ExpectSame(Stored(), want, "after the restart");
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "restart.png"));
}

}  // namespace
