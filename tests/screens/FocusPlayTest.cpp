// The game on a 1920x1080 TV screen with keys only: the first sub-world
// played from a fresh data directory through focus (no tap, no drag), and
// every screen and dialog on the way checked for a focus target that every
// other target on it can be reached from by the D-pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/FocusNavigator.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/board/Cell.h"
#include "game/puzzle/Letters.h"
#include "game/play/MainController.h"
#include "game/screens/ScreenFader.h"
#include "game/screens/SocialRegion.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/Pan.h"
#include "game/wheel/TextPreview.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "tests/screens/ScreenFlow.h"

namespace {

using engine::Key;
using engine::Node;

constexpr engine::Vec2 kTv{1920, 1080};
constexpr double kChange = 2 * ScreenFader::kSeconds + 0.2;
const Key kMoves[] = {Key::Up, Key::Down, Key::Left, Key::Right};

std::vector<std::string> Words(const std::string& joined) {
    std::vector<std::string> out;
    std::stringstream s(joined);
    for (std::string w; std::getline(s, w, '|');)
        if (!w.empty()) out.push_back(Letters::Upper(w));
    return out;
}

struct FocusPlayTest : ::testing::Test {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
    int presses = 0;

    void SetUp() override { VelaPlugin::ClientConfig::TVBuild = true; }
    void TearDown() override {
        VelaPlugin::ClientConfig::TVBuild = false;
        SocialRegion::openPage = nullptr;
    }

    engine::FocusNavigator& nav() { return flow.engine().focus(); }
    std::string FocusedName() {
        Node* n = nav().Focused();
        return n ? n->name() : "(none)";
    }
    void Press(Key k, char letter = 0) {
        flow.harness().Key(k, letter);
        ++presses;
    }
    bool Showing(DialogType t) {
        return DialogController::instance && DialogController::instance->IsDialogShowing(t);
    }
    bool Settled() { return !ScreenFader::instance || !ScreenFader::instance->blocking(); }
    void WaitSettled() {
        for (int i = 0; i < 60 && !Settled(); ++i)
            flow.harness().Run(0.1);
    }

    // The shortest key path from the focused target to `target`.
    std::vector<Key> PathTo(Node* target) {
        Node* start = nav().Focused();
        if (!start) return {};
        std::map<Node*, std::pair<Node*, Key>> from;
        std::queue<Node*> todo;
        todo.push(start);
        from[start] = {nullptr, Key::Ok};
        while (!todo.empty() && !from.count(target)) {
            Node* n = todo.front();
            todo.pop();
            for (Key k : kMoves)
                if (Node* m = nav().Neighbour(n, k); m && !from.count(m)) {
                    from[m] = {n, k};
                    todo.push(m);
                }
        }
        std::vector<Key> path;
        if (!from.count(target)) return path;
        for (Node* n = target; n != start; n = from[n].first)
            path.insert(path.begin(), from[n].second);
        return path;
    }
    void FocusOn(Node* target) {
        ASSERT_NE(target, nullptr);
        const auto path = PathTo(target);
        for (Key k : path)
            Press(k);
        ASSERT_EQ(nav().Focused(), target)
            << "cannot reach " << target->name() << " from " << FocusedName();
    }

    // Every target reaches every other through arrow moves.
    void ExpectConnected(const std::string& where) {
        SCOPED_TRACE(where);
        const std::vector<Node*> targets = nav().Targets();
        ASSERT_FALSE(targets.empty()) << "no focus target";
        ASSERT_NE(nav().Focused(), nullptr);
        for (Node* a : targets) {
            std::set<Node*> seen{a};
            std::vector<Node*> todo{a};
            while (!todo.empty()) {
                Node* n = todo.back();
                todo.pop_back();
                for (Key k : kMoves)
                    if (Node* m = nav().Neighbour(n, k); m && seen.insert(m).second)
                        todo.push_back(m);
            }
            for (Node* b : targets)
                EXPECT_TRUE(seen.count(b)) << b->name() << " cannot be reached from " << a->name();
        }
    }

    // Spells `word` with the remote: focus to each letter, OK; OK again on
    // the last letter submits. Returns the presses it took.
    int RemoteSpell(const std::string& word) {
        const int before = presses;
        const Pan* pan = Pan::instance;
        auto letters = Letters::Split(Letters::Upper(pan->panWord));
        std::vector<bool> used(letters.size());
        for (const auto& l : Letters::Split(word)) {
            size_t k = 0;
            while (k < letters.size() && (used[k] || letters[k] != l))
                ++k;
            EXPECT_LT(k, letters.size()) << "the wheel cannot spell " << word;
            if (k == letters.size()) return presses - before;
            used[k] = true;
            Node* glyph = pan->letterTexts[static_cast<size_t>(pan->indexes[k])]->node();
            FocusOn(glyph);
            Press(Key::Ok);
        }
        EXPECT_EQ(TextPreview::instance->GetText(), word);
        Press(Key::Ok);
        return presses - before;
    }
    void Type(const std::string& word) {
        for (char c : word)
            Press(Key::Letter, c);
        Press(Key::Enter);
    }
};

TEST_F(FocusPlayTest, TheFirstSubWorldIsPlayedWithKeysOnly) {
    flow.Boot({}, kTv);
    nav().ShowMark(true);  // as the TV build starts
    ASSERT_TRUE(flow.WaitForHome());
    ExpectConnected("home");

    EXPECT_EQ(FocusedName(), "PlayButton");
    Press(Key::Ok);
    flow.harness().Step();
    ASSERT_EQ(flow.screen(), Scenes::kWorldMap);
    WaitSettled();
    ExpectConnected("world map");
    // The sub-world in progress: the first card of the first page.
    Node* card = nav().Focused();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->name(), "WorldItem");
    EXPECT_EQ(card->SiblingIndex(), 0u);
    Press(Key::Ok);
    flow.harness().Run(kChange);
    ASSERT_EQ(flow.screen(), Scenes::kLevelSelect);
    WaitSettled();
    ExpectConnected("level select");
    EXPECT_EQ(nav().Focused(), flow.Find("ScrollContent")->Child(0));  // the current level
    Press(Key::Ok);
    flow.harness().Run(kChange);

    const int levels = 12;
    int remoteLetters = 0, remotePresses = 0;
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        ASSERT_EQ(flow.screen(), Scenes::kPlay);
        WaitSettled();
        ASSERT_NE(MainController::instance, nullptr);
        ASSERT_EQ(MainController::instance->level, level);
        flow.harness().Run(0.7);  // the first level's how-to-play opens at 0.5 s
        if (level == 0) {
            ASSERT_TRUE(Showing(DialogType::HowtoPlay));
            ExpectConnected("how to play");
            Press(Key::Ok);  // "Got it", the focused primary button
            flow.harness().Run(0.6);
        }
        ASSERT_FALSE(DialogController::instance->IsDialogShowing());
        if (level == 0) {
            ExpectConnected("play");
            const int stars = CurrencyController::GetBalance();
            FocusOn(flow.Find("HintButton"));
            Press(Key::Ok);
            flow.harness().Run(1.5);
            EXPECT_EQ(CurrencyController::GetBalance(), stars - 5) << "the hint was not bought";
        }
        if (level == 1) {
            const std::vector<int> before = Pan::instance->indexes;
            FocusOn(flow.Find("ShuffleButton"));
            Press(Key::Ok);
            flow.harness().Run(0.4);
            EXPECT_NE(Pan::instance->indexes, before) << "the wheel was not shuffled";
        }
        const auto answers = Words(MainController::instance->gameLevel->answers);
        ASSERT_FALSE(answers.empty());
        // The first answer with the remote, the others typed.
        const int p = RemoteSpell(answers[0]);
        remotePresses += p;
        remoteLetters += static_cast<int>(Letters::Split(answers[0]).size());
        flow.harness().Run(0.6);
        for (size_t i = 1; i < answers.size() && !Showing(DialogType::Win); ++i) {
            Type(answers[i]);
            flow.harness().Run(0.6);
        }
        for (int i = 0; i < 50 && !Showing(DialogType::Win); ++i)
            flow.harness().Run(0.1);
        ASSERT_TRUE(Showing(DialogType::Win));
        flow.harness().Run(1.0);
        ExpectConnected("win");
        EXPECT_EQ(FocusedName(), "NextButton");
        Press(Key::Ok);
        flow.harness().Run(kChange);
        // An interstitial card between levels closes with Back.
        for (int i = 0; i < 5 && flow.engine().input().BackCaptured(); ++i) {
            Press(Key::Back);
            flow.harness().Run(0.5);
        }
    }
    // The last level's Next leads to the world map, the next sub-world open.
    EXPECT_EQ(flow.screen(), Scenes::kWorldMap);
    EXPECT_EQ(Prefs::unlockedWorld(), 0);
    EXPECT_EQ(Prefs::unlockedSubWorld(), 1);
    EXPECT_EQ(Prefs::unlockedLevel(), 0);
    // About two presses a letter with the remote (moves and OK, the
    // submitting OK included).
    ASSERT_GT(remoteLetters, 0);
    const double perLetter = double(remotePresses) / remoteLetters;
    std::printf("remote spelling: %d presses for %d letters (%.2f a letter)\n", remotePresses,
                remoteLetters, perLetter);
    EXPECT_LE(perLetter, 2.6);
}

// Every screen and dialog reached by keys from the home screen: a focus
// target, the natural one first, every target reachable from every other,
// and the focus back where it was when a dialog closes.
TEST_F(FocusPlayTest, EveryScreenAndDialogHasAConnectedFocus) {
    flow.Boot({}, kTv);
    nav().ShowMark(true);
    ASSERT_TRUE(flow.WaitForHome());
    ExpectConnected("home");

    // The social page is a QR code in the TV build (through the device's
    // web view, as the program wires it).
    SocialRegion::openPage = [](const std::string& url) {
        VelaPlugin::Client::Ins->Native->OpenWebView(url);
        return true;
    };
    Node* social = flow.Find("SocialButton");
    FocusOn(social);
    Press(Key::Ok);
    flow.harness().Run(0.6);
    ASSERT_FALSE(nav().Targets().empty());
    EXPECT_EQ(FocusedName(), "CloseButton");
    ExpectConnected("QR page");
    Press(Key::Back);
    flow.harness().Run(0.6);
    EXPECT_EQ(nav().Focused(), social) << "the focus did not come back";

    // Settings, then the back key's quit question.
    FocusOn(flow.Find("SettingsButton"));
    Press(Key::Ok);
    flow.harness().Run(0.6);
    ASSERT_TRUE(Showing(DialogType::Settings));
    ExpectConnected("settings");
    Press(Key::Back);
    flow.harness().Run(0.6);
    EXPECT_EQ(FocusedName(), "SettingsButton");
    Press(Key::Back);
    flow.harness().Run(0.6);
    ASSERT_TRUE(Showing(DialogType::QuitGame));
    ExpectConnected("quit question");
    // The question opens on the answer that keeps the game.
    EXPECT_EQ(FocusedName(), "NoButton");
    Press(Key::Back);
    flow.harness().Run(0.6);
    ASSERT_FALSE(DialogController::instance->IsDialogShowing());

    // The play screen of a solved level and its dialogs.
    Prefs::unlockedLevel(3);
    GameState::currentLevel = 2;
    FocusOn(flow.Find("PlayButton"));
    Press(Key::Ok);
    flow.harness().Step();
    WaitSettled();
    ASSERT_EQ(flow.screen(), Scenes::kWorldMap);
    ExpectConnected("world map");
    FocusOn(nav().Focused());
    Press(Key::Ok);
    flow.harness().Run(kChange);
    WaitSettled();
    ASSERT_EQ(flow.screen(), Scenes::kLevelSelect);
    ExpectConnected("level select");
    Press(Key::Ok);  // the level select's current level
    flow.harness().Run(kChange);
    WaitSettled();
    ASSERT_EQ(flow.screen(), Scenes::kPlay);
    flow.harness().Run(0.7);
    ExpectConnected("play");
    Press(Key::Start);
    flow.harness().Run(0.6);
    ASSERT_TRUE(Showing(DialogType::Pause));
    ExpectConnected("pause");
    Press(Key::Back);
    flow.harness().Run(0.6);
    struct Case {
        const char* button;
        DialogType dialog;
    };
    for (const Case& c : std::vector<Case>{{"BonusButton", DialogType::ExtraWord},
                                           {"HintButton", DialogType::Shop}}) {
        SCOPED_TRACE(c.button);
        CurrencyController::SetBalance(0);  // a hint then opens the shop
        Node* button = flow.Find(c.button);
        FocusOn(button);
        Press(Key::Ok);
        flow.harness().Run(0.8);
        ASSERT_TRUE(Showing(c.dialog));
        ExpectConnected(c.button);
        Press(Key::Back);
        flow.harness().Run(0.8);
        EXPECT_FALSE(DialogController::instance->IsDialogShowing());
        EXPECT_EQ(nav().Focused(), button);
    }
    // The video card of the desktop device.
    FocusOn(flow.Find("VideoButton"));
    Press(Key::Ok);
    flow.harness().Run(0.5);
    ASSERT_TRUE(flow.engine().input().BackCaptured()) << "no video card";
    ExpectConnected("video card");
    Press(Key::Back);
    flow.harness().Run(0.5);
    EXPECT_FALSE(flow.engine().input().BackCaptured());
}

// The landscape play screen at 1920x1080 against the portrait one fitted to
// the same screen (its 1080x1920 layout shown at 1080/1920): for every level
// of the first sub-world, board cells and wheel letters are at least 2.5
// times as large.
TEST_F(FocusPlayTest, LandscapeBoardCellsAndWheelLettersAreTwoAndAHalfTimesAsLarge) {
    auto measure = [&](engine::Vec2 screen, int level, float& cell, float& letter) {
        Prefs::unlockedLevel(11);
        GameState::currentWorld = GameState::currentSubWorld = 0;
        GameState::currentLevel = level;
        flow.Open(Scenes::kPlay, screen);
        flow.harness().Run(0.2);
        std::vector<Cell*> cells;
        flow.engine().root()->GetComponentsInChildren(cells);
        ASSERT_FALSE(cells.empty());
        cell = engine::FocusNavigator::BoxOf(cells[0]->node()).h;
        // A letter's size follows its world scale (its font size is fixed).
        letter = Pan::instance->letterTexts[0]->node()->WorldTransform().UniformScale();
    };
    const float shown = 1080.f / 1920.f;  // the portrait layout on the TV
    for (int level = 0; level < 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        float cellP = 0, letterP = 0, cellL = 0, letterL = 0;
        measure({1080, 1920}, level, cellP, letterP);
        measure(kTv, level, cellL, letterL);
        const float cellRatio = cellL / (cellP * shown), letterRatio = letterL / (letterP * shown);
        std::printf("level %2d: cells %.0f px (portrait %.0f px) = %.2fx, letters %.2fx\n",
                    level + 1, cellL, cellP * shown, cellRatio, letterRatio);
        EXPECT_GE(cellRatio, 2.5f);
        EXPECT_GE(letterRatio, 2.5f);
    }
}

// The menu screens at 1920x1080: their buttons and the labels around them
// lie on the screen, none over another, and spread wider than the portrait
// column would (1080 x 1080/1920 px). The world map shows one world page
// only, and the taller dialogs fit the screen whole.
// Sideways moves keep to their row: along the TV home screen's top bar
// the buttons lead to one another, not down to the large Play button.
TEST_F(FocusPlayTest, ArrowsFollowRowsAndColumnsOnTheTvHome) {
    flow.Open(Scenes::kHome, kTv);
    flow.harness().Run(0.5);
    struct Case {
        const char* from;
        Key key;
        const char* to;
    };
    const Case cases[] = {
        {"ShopButton", Key::Left, "StatsButton"},
        {"StatsButton", Key::Left, "SettingsButton"},
        {"SettingsButton", Key::Left, "FreeStarsButton"},
        {"SettingsButton", Key::Right, "StatsButton"},
        {"PlayButton", Key::Up, "ShopButton"},
        {"PlayButton", Key::Down, "DailyButton"},
    };
    for (const Case& c : cases) {
        Node* from = flow.Find(c.from);
        ASSERT_NE(from, nullptr) << c.from;
        Node* to = nav().Neighbour(from, c.key);
        EXPECT_EQ(to ? to->name() : std::string("nothing"), c.to) << "from " << c.from;
    }
}

TEST_F(FocusPlayTest, LandscapeMenuScreensUseTheWidth) {
    using engine::RectF;
    const float column = 1080.f * 1080.f / 1920.f;
    struct Case {
        int scene;
        std::vector<const char*> labels;  // drawn pieces that are not focus targets
        DialogType dialog;                // a tall dialog the screen opens
    };
    const std::vector<Case> cases = {
        {Scenes::kHome, {"Logo", "ProgressCard"}, DialogType::Daily},
        {Scenes::kWorldMap, {}, DialogType::Shop},
        {Scenes::kLevelSelect, {"Title", "Progress"}, DialogType::Settings},
    };
    Prefs::unlockedLevel(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        flow.Open(c.scene, kTv);
        flow.harness().Run(0.5);
        std::vector<std::pair<std::string, RectF>> boxes;
        // Focus targets (not the locked entries), then every level button.
        std::set<Node*> taken;
        for (Node* n : nav().Targets()) {
            boxes.emplace_back(n->name(), engine::FocusNavigator::BoxOf(n));
            taken.insert(n);
        }
        if (c.scene == Scenes::kLevelSelect) {
            Node* grid = flow.Find("ScrollContent");
            ASSERT_GE(grid->ChildCount(), 12u);
            for (size_t i = 0; i < grid->ChildCount(); ++i)
                if (!taken.count(grid->Child(i)))
                    boxes.emplace_back("level " + std::to_string(i + 1),
                                       engine::FocusNavigator::BoxOf(grid->Child(i)));
        }
        for (const char* name : c.labels)
            boxes.emplace_back(name, engine::FocusNavigator::BoxOf(flow.Find(name)));
        if (c.scene == Scenes::kWorldMap) {
            // The page on show: its header and cards, and no card of
            // another page; the next-page arrow shows the next one whole.
            Node* shown = nullptr;
            auto shownPage = [&]() -> Node* {
                Node* whole = nullptr;
                Node* content = flow.Find("ScrollContent");
                for (size_t i = 0; i < content->ChildCount(); ++i) {
                    Node* p = content->Child(i);
                    const RectF box = engine::FocusNavigator::BoxOf(p);
                    if (box.x > -1 && box.xMax() < kTv.x + 1) {
                        EXPECT_EQ(whole, nullptr) << "two world pages on show";
                        whole = p;
                    } else {
                        EXPECT_FALSE(box.xMax() > 1 && box.x < kTv.x - 1)
                            << "world page " << i << " shows in part";
                    }
                }
                return whole;
            };
            shown = shownPage();
            ASSERT_NE(shown, nullptr);
            boxes.emplace_back("Header", engine::FocusNavigator::BoxOf(shown->Find("Header")));
            Node* items = shown->Find("Items");
            ASSERT_EQ(items->ChildCount(), 5u);
            for (size_t k = 0; k < items->ChildCount(); ++k)
                if (!taken.count(items->Child(k)))
                    boxes.emplace_back("sub-world " + std::to_string(k + 1),
                                       engine::FocusNavigator::BoxOf(items->Child(k)));
            engine::FocusNavigator::Activate(flow.Find("NextPage"));
            flow.harness().Run(0.6);
            Node* next = shownPage();
            EXPECT_EQ(next, flow.Find("ScrollContent")->Child(1));
            engine::FocusNavigator::Activate(flow.Find("PreviousPage"));
            flow.harness().Run(0.6);
            EXPECT_EQ(shownPage(), shown);
        }
        ASSERT_GT(boxes.size(), 5u);
        float left = kTv.x, right = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const auto& [name, a] = boxes[i];
            EXPECT_GE(a.x, -0.5f) << name;
            EXPECT_GE(a.y, -0.5f) << name;
            EXPECT_LE(a.xMax(), kTv.x + 0.5f) << name;
            EXPECT_LE(a.yMax(), kTv.y + 0.5f) << name;
            left = std::min(left, a.x);
            right = std::max(right, a.xMax());
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const RectF& b = boxes[j].second;
                const bool overlap = a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f &&
                                     a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
                EXPECT_FALSE(overlap) << name << " overlaps " << boxes[j].first;
            }
        }
        std::printf("scene %d: %zu pieces over %.0f px of %.0f (portrait column %.0f px)\n",
                    c.scene, boxes.size(), right - left, kTv.x, column);
        EXPECT_GT(right - left, 1.5f * column);

        DialogController::instance->ShowDialog(c.dialog, DialogShow::REPLACE_CURRENT);
        flow.harness().Run(0.6);
        ASSERT_TRUE(Showing(c.dialog));
        Node* card = nullptr;
        for (Node* n : nav().Targets())
            for (Node* up = n; up && !card; up = up->parent())
                if (up->name() == "Card") card = up;
        ASSERT_NE(card, nullptr);
        const RectF box = engine::FocusNavigator::BoxOf(card);
        EXPECT_GE(box.y, 84.f);  // clear of the banner (150 of the 1920 units of its space)
        EXPECT_LE(box.yMax(), kTv.y);
        EXPECT_GE(box.x, 0.f);
        EXPECT_LE(box.xMax(), kTv.x);
        DialogController::instance->CloseCurrentDialog();
        flow.harness().Run(0.6);
    }
}

// Turning the screen rebuilds the play screen in the layout for it.
TEST_F(FocusPlayTest, TurningTheScreenRelaysThePlayScreen) {
    Prefs::unlockedLevel(3);
    GameState::currentLevel = 2;
    flow.Open(Scenes::kPlay, {1080, 1920});
    flow.harness().Run(0.2);
    ASSERT_NE(Pan::instance, nullptr);
    const float portraitX = Pan::instance->node()->WorldPosition().x;
    flow.engine().SetScreenSize(kTv);
    flow.harness().Run(0.2);
    ASSERT_NE(MainController::instance, nullptr);
    EXPECT_TRUE(MainController::instance->landscapeLayout);
    // The wheel now sits in the right half of the screen.
    EXPECT_GT(Pan::instance->node()->WorldPosition().x, 1920 * 0.6f);
    EXPECT_LT(portraitX, 1080 * 0.6f);
    flow.engine().SetScreenSize({1080, 1920});
    flow.harness().Run(0.2);
    EXPECT_FALSE(MainController::instance->landscapeLayout);
}

// Typing on the play screen, from a fresh word each time. Keys: letters,
// '<' Backspace, '!' Escape, '#' Enter, '_' Space, '^' Back, '$' Start; 'A'
// and 'B' stand for the wheel's first two letters, 'X' for a letter that is
// not on the wheel.
TEST_F(FocusPlayTest, TypingSpellsFromTheWheel) {
    Prefs::unlockedLevel(3);
    GameState::currentLevel = 2;
    flow.Open(Scenes::kPlay, kTv);
    flow.harness().Run(0.7);
    ASSERT_NE(Pan::instance, nullptr);
    const auto wheel = Letters::Split(Letters::Upper(Pan::instance->panWord));
    ASSERT_GE(wheel.size(), 3u);
    std::string missing;
    for (char c = 'A'; c <= 'Z' && missing.empty(); ++c)
        if (std::find(wheel.begin(), wheel.end(), std::string(1, c)) == wheel.end())
            missing = std::string(1, c);
    const std::string a = wheel[0], b = wheel[1];
    const auto count = [&](const std::string& l) {
        return std::count(wheel.begin(), wheel.end(), l);
    };

    struct Case {
        const char* keys;
        const char* preview;  // in A / B / X letters
        bool spelling;
        int shaken;  // -1: either (a rejected word shakes, an answer does not)
        bool paused;
        bool shuffled;
    };
    const std::vector<Case> cases = {
        {"AB", "AB", true, false, false, false},
        {"ABX", "AB", true, true, false, false},  // not on the wheel
        {"AB<", "A", true, false, false, false},  // Backspace un-joins
        {"AB^", "A", true, false, false, false},  // so does the remote's Back
        {"A<", "", false, false, false, false},   // the last one ends the word
        {"AB!", "", false, false, false, false},  // Escape drops it, no back
        {"!", "", false, false, true, false},     // nothing spelled: back
        {"<", "", false, false, true, false},
        {"^", "", false, false, true, false},
        {"$", "", false, false, true, false},    // Start pauses
        {"AB_", "", false, false, false, true},  // Space shuffles
        {"AB#", "", false, -1, false, false},    // Enter submits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::vector<int> before = Pan::instance->indexes;
        for (const char* k = c.keys; *k; ++k) {
            switch (*k) {
                case 'A': Press(Key::Letter, char(std::tolower(a[0]))); break;
                case 'B': Press(Key::Letter, char(std::tolower(b[0]))); break;
                case 'X': Press(Key::Letter, char(std::tolower(missing[0]))); break;
                case '<': Press(Key::Backspace); break;
                case '!': Press(Key::Escape); break;
                case '#': Press(Key::Enter); break;
                case '_': Press(Key::Space); break;
                case '^': Press(Key::Back); break;
                case '$': Press(Key::Start); break;
            }
        }
        std::string want;
        for (const char* p = c.preview; *p; ++p)
            want += *p == 'A' ? a : *p == 'B' ? b : missing;
        EXPECT_EQ(LineDrawer::instance->KeySpelling(), c.spelling);
        if (c.spelling) {
            EXPECT_EQ(TextPreview::instance->GetText(), want);
        }
        if (c.shaken >= 0) {
            EXPECT_EQ(TextPreview::instance->IsShaking(), c.shaken == 1);
        }
        EXPECT_EQ(Showing(DialogType::Pause), c.paused);
        EXPECT_EQ(Pan::instance->indexes != before, c.shuffled);
        // The next case starts from a calm play screen.
        if (Showing(DialogType::Pause)) Press(Key::Back);
        Press(Key::Escape);  // drops a word; with none it would pause...
        if (Showing(DialogType::Pause)) Press(Key::Back);
        flow.harness().Run(0.8);
        ASSERT_FALSE(DialogController::instance->IsDialogShowing());
    }
    // A letter the wheel holds once cannot be typed twice.
    if (count(a) == 1) {
        Press(Key::Letter, char(std::tolower(a[0])));
        Press(Key::Letter, char(std::tolower(a[0])));
        EXPECT_EQ(TextPreview::instance->GetText(), a);
        EXPECT_TRUE(TextPreview::instance->IsShaking());
    }
}

}  // namespace
