// Return notifications: what is scheduled when the game is left, what is
// granted when it comes back after 24, 30, 100 or 800 hours, and the
// hidden-cell search behind the promised letters.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/LocalNotifications.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "game/level/BriskUtils.h"
#include "services/notify/NotificationController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "services/utils/CUtils.h"
#include "services/utils/Toast.h"
#include "tests/support/Harness.h"

namespace {

using Index = std::optional<std::pair<int, int>>;

// Records instead of delivering: calls are kept in the order they were made, so tests can tell
// letters from gifts by position.
struct FakeNotifications : engine::LocalNotifications {
    struct Sent {
        double delay;
        std::string title, message;
        Color color;
        std::string kind;
    };
    std::vector<Sent> sent;
    int cancels = 0;
    void Send(double delaySeconds, const std::string& title, const std::string& message,
              Color smallIconColor, const std::string& smallIconKind) override {
        sent.push_back({delaySeconds, title, message, smallIconColor, smallIconKind});
    }
    // Only counts. The entries in sent stay, so a test that leaves twice sees both batches, and a
    // cancelled batch can still be counted.
    void CancelAll() override { ++cancels; }
};

constexpr double kHour = 3600;
// Whole seconds, far below the limit where a double loses them, so adding whole hours is exact.
// The tests that return exactly at a delay rely on this.
constexpr double kLeft = 1.7e9;  // the moment the game is left

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        testing_support::UseProjectAssets();
        engine::PlayerPrefs::DeleteAll();
        GameState::Reset();
        engine::LocalNotifications::SetCurrent(notes);
        toast = Toast::Create(h.root());
        engine::Node* n = h.root()->AddChild("Services");
        ctrl = n->AddComponent<NotificationController>();
        // Read on every call, so a test moves time just by assigning now. It has to be in place
        // before the first frame, because Start already calls InGame.
        ctrl->clock = [this] { return now; };
        // A static hook: it outlives the fixture, so TearDown clears it again, as it does the
        // current notification service.
        NotificationController::answerLetter = &Brisk::Utils::AnswerLetter;
    }
    void TearDown() override {
        NotificationController::answerLetter = nullptr;
        engine::LocalNotifications::SetCurrent(nullptr);
        engine::Log::SetStderr(true);
    }

    // Level 0-0-0 ("net", "ten") in progress with the given board.
    void Board(const std::vector<std::string>& lines) {
        // A board has one string per word and one character per letter, '1' for shown and '0' for
        // hidden. "110" for "net" hides the "t". The ASSERT below ends only this helper; the
        // calling test goes on after a failure.
        Prefs::unlockedWorld(0);
        Prefs::unlockedSubWorld(0);
        Prefs::unlockedLevel(0);
        ASSERT_TRUE(Prefs::levelProgress(lines));
    }
    // Leaves at kLeft and comes back `hours` later.
    void Away(double hours) {
        // Leaving and returning happen in one go, so a test that needs the drawn gift amounts
        // cannot use this helper: it has to read them between the two calls.
        now = kLeft;
        ctrl->OutGame();
        now = kLeft + hours * kHour;
        ctrl->InGame();
    }
    std::string ToastText() const {
        auto* t = toast->messageTransform->GetComponent<engine::Text>();
        // An idle toast counts as empty text, so words left over from an earlier message are not
        // taken for a new one.
        return toast->isShowing && t ? t->text : "";
    }
    // Sums the stored amounts of notifications from..to, both inclusive. The array starts at
    // notification 3, so the bounds must stay within 3 and 7. Read it before the game is left
    // again, since each OutGame draws new amounts.
    int PromisedRubies(int from = 3, int to = 7) const {
        int (*get[])() = {&Prefs::noti3Ruby, &Prefs::noti4Ruby, &Prefs::noti5Ruby,
                          &Prefs::noti6Ruby, &Prefs::noti7Ruby};
        int sum = 0;
        for (int n = from; n <= to; ++n)
            sum += get[n - 3]();
        return sum;
    }

    testing_support::Harness h;
    std::shared_ptr<FakeNotifications> notes = std::make_shared<FakeNotifications>();
    // Both this and toast belong to the harness's node tree and must not be deleted here; a test
    // that destroys the toast's node has to assign a new one.
    NotificationController* ctrl = nullptr;
    Toast* toast = nullptr;
    double now = kLeft;
};

// The result is a (line, column) pair. The walk goes through the hidden cells line by line and
// skips numPass of them, but the last hidden cell of the board is never offered, so the player
// always has a letter left to find. A result therefore needs at least numPass + 2 hidden cells:
// "110", "011" has two, which is enough for numPass 0 and gives (0, 2), while numPass 1 would land
// on the last one, (1, 0), and gives nothing.
TEST(NotificationIndexTest, FindsTheHiddenCellThatMayGo) {
    struct Case {
        std::vector<std::string> board;
        int numPass;
        Index want;
    } cases[] = {
        {{"000", "000"}, 0, {{0, 0}}},
        {{"000", "000"}, 1, {{0, 1}}},
        {{"100", "000"}, 0, {{0, 1}}},
        {{"111", "011"}, 0, std::nullopt},  // one hidden cell: it must stay
        {{"110", "011"}, 0, {{0, 2}}},      // two hidden: the first may go
        {{"110", "011"}, 1, std::nullopt},  // ... but not the second
        {{"010", "111"}, 1, std::nullopt},
        {{"010", "111"}, 0, {{0, 0}}},
        {{"111", "001"}, 0, {{1, 0}}},  // the walk goes line by line
        {{"111", "111"}, 0, std::nullopt},
        {{}, 0, std::nullopt},
        {{"000"}, 5, std::nullopt},  // fewer hidden cells than passes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotificationController::GetUnlockLetterIndex(c.board, c.numPass), c.want)
            << c.board.size() << " lines, numPass " << c.numPass;
    }
}

TEST_F(NotificationTest, LeavingSchedulesTwoLettersAndFiveGifts) {
    Board({"000", "000"});  // net, ten
    ctrl->OutGame();
    ASSERT_EQ(notes->sent.size(), 7u);
    // The first two delays are the letters, the other five the gifts: 4, 7, 10, 15 and 30 days.
    const double hours[] = {24, 48, 96, 168, 240, 360, 720};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(notes->sent[i].delay, hours[i] * kHour) << i;
        EXPECT_EQ(notes->sent[i].kind, "message");
        EXPECT_FLOAT_EQ(notes->sent[i].color.r, 0);
        EXPECT_FLOAT_EQ(notes->sent[i].color.g, 0.6f);
        EXPECT_FLOAT_EQ(notes->sent[i].color.b, 1);
        EXPECT_FLOAT_EQ(notes->sent[i].color.a, 1);
    }
    // The two promised letters are different cells: the first hidden one is (0, 0), the "n" of
    // net, and the next is (0, 1), its "e".
    EXPECT_EQ(notes->sent[0].title, "Unlock letter");
    EXPECT_EQ(notes->sent[0].message,
              "We unlocked a letter N for you. Open the game and continue :)");
    EXPECT_EQ(notes->sent[1].message,
              "We unlocked a letter E for you. Open the game and continue :)");
    int (*get[])() = {&Prefs::noti3Ruby, &Prefs::noti4Ruby, &Prefs::noti5Ruby, &Prefs::noti6Ruby,
                      &Prefs::noti7Ruby};
    for (int n = 0; n < 5; ++n) {
        const auto& s = notes->sent[2 + static_cast<size_t>(n)];
        // The text must name the stored amount, because that stored amount is what the return pays
        // out.
        int amount = get[n]();
        EXPECT_GE(amount, 5);
        EXPECT_LE(amount, 7);
        EXPECT_EQ(s.title, "Star gift");
        EXPECT_EQ(s.message, "You got " + std::to_string(amount) +
                                 " free stars. Let's play and challenge yourself");
    }
    EXPECT_TRUE(Prefs::isNoti1Enabled());
    EXPECT_TRUE(Prefs::isNoti2Enabled());
    // The moment stored is the one from the injected clock, not the time of the machine.
    EXPECT_DOUBLE_EQ(CUtils::GetActionTime("out_game"), kLeft);
    EXPECT_FALSE(ctrl->ingame);
}

TEST_F(NotificationTest, GiftAmountsAreDrawnFromFiveSixAndSeven) {
    // Indexed by the amount itself. The two ASSERTs in the loop come before the write, so an
    // amount out of range cannot reach past the array. 60 rounds of five draws give 300; with even
    // odds, missing one of the three values is practically impossible.
    bool seen[8] = {};
    for (int i = 0; i < 60; ++i) {
        ctrl->OutGame();
        for (int a : {Prefs::noti3Ruby(), Prefs::noti4Ruby(), Prefs::noti5Ruby(),
                      Prefs::noti6Ruby(), Prefs::noti7Ruby()}) {
            ASSERT_GE(a, 5);
            ASSERT_LE(a, 7);
            seen[a] = true;
        }
    }
    EXPECT_TRUE(seen[5] && seen[6] && seen[7]);
}

// The preferences were just wiped, so there is no progress to pick a letter from. The letters are
// left out altogether, not sent empty: the first entry is already a gift, and neither letter flag
// is set.
TEST_F(NotificationTest, WithoutABoardOnlyTheGiftsAreScheduled) {
    ctrl->OutGame();
    ASSERT_EQ(notes->sent.size(), 5u);
    EXPECT_EQ(notes->sent[0].title, "Star gift");
    EXPECT_FALSE(Prefs::isNoti1Enabled());
    EXPECT_FALSE(Prefs::isNoti2Enabled());
}

// The first letter is cell (0, 2). Skipping it leaves (1, 0), the last hidden cell, which must
// stay, so the second letter is dropped and six notifications remain of seven.
TEST_F(NotificationTest, ABoardWithTwoHiddenCellsPromisesOneLetter) {
    Board({"110", "011"});  // the "t" of net and the "t" of ten
    ctrl->OutGame();
    ASSERT_EQ(notes->sent.size(), 6u);
    EXPECT_EQ(notes->sent[0].message,
              "We unlocked a letter T for you. Open the game and continue :)");
    EXPECT_EQ(notes->sent[1].title, "Star gift");
    EXPECT_TRUE(Prefs::isNoti1Enabled());
    EXPECT_FALSE(Prefs::isNoti2Enabled());
}

TEST_F(NotificationTest, ThirtyHoursRevealOneLetterAndNoStars) {
    Board({"000", "100"});  // five hidden cells
    int before = CurrencyController::GetBalance();
    // 30 hours is past the first letter's 24 but short of the second's 48 and of the first gift's
    // 96. Both flags are cleared all the same: a letter not yet due on return lapses with this
    // absence.
    Away(30);
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"100", "100"}));
    EXPECT_EQ(CurrencyController::GetBalance(), before);
    EXPECT_EQ(ToastText(), "");
    EXPECT_FALSE(toast->isShowing);
    EXPECT_EQ(notes->cancels, 1);
    EXPECT_FALSE(Prefs::isNoti1Enabled());
    EXPECT_FALSE(Prefs::isNoti2Enabled());
    EXPECT_TRUE(ctrl->ingame);
}

TEST_F(NotificationTest, HundredHoursGiveBothLettersAndTheFirstGift) {
    Board({"000", "000"});
    int before = CurrencyController::GetBalance();
    // Written out instead of calling Away, because the gift has to be read after it is drawn and
    // before the return.
    now = kLeft;
    ctrl->OutGame();
    int gift = Prefs::noti3Ruby();
    now = kLeft + 100 * kHour;
    // 100 hours passes 24, 48 and 96 but not 168: two letters and one gift.
    ctrl->InGame();
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"110", "000"}));
    EXPECT_EQ(CurrencyController::GetBalance(), before + gift);
    EXPECT_EQ(ToastText(), "You got " + std::to_string(gift) + " free stars");
    EXPECT_EQ(notes->cancels, 1);
}

TEST_F(NotificationTest, EightHundredHoursGiveAllFiveGifts) {
    int before = CurrencyController::GetBalance();
    now = kLeft;
    ctrl->OutGame();
    int promised = PromisedRubies();
    now = kLeft + 800 * kHour;
    ctrl->InGame();
    int got = CurrencyController::GetBalance() - before;
    // 800 hours is past the last delay of 720, so all five are paid, between 5 x 5 = 25 and 5 x 7
    // = 35 stars, and the toast names the total once.
    EXPECT_EQ(got, promised);
    EXPECT_GE(got, 25);
    EXPECT_LE(got, 35);
    EXPECT_EQ(ToastText(), "You got " + std::to_string(got) + " free stars");
}

// Each gift is due only strictly after its delay.
TEST_F(NotificationTest, ComparisonsAreStrict) {
    Board({"000", "000"});
    Away(24);
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"000", "000"}));
    int before = CurrencyController::GetBalance();
    // The second absence starts where the clock stands now, 24 hours after kLeft, so the 168 hours
    // below are counted from here. They pass 24, 48 and 96 and only equal 168: both letters and
    // the first gift.
    ctrl->OutGame();
    int first = Prefs::noti3Ruby();
    now += 168 * kHour;  // exactly the second gift's delay
    ctrl->InGame();
    EXPECT_EQ(CurrencyController::GetBalance(), before + first);
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"110", "000"}));
}

TEST_F(NotificationTest, FirstLaunchGrantsAndCancelsNothing) {
    Board({"000", "000"});
    int before = CurrencyController::GetBalance();
    // No leave was ever recorded, so there is no absence to measure. The game counts as entered,
    // but not even the cancelling is done.
    ctrl->InGame();
    EXPECT_TRUE(ctrl->ingame);
    EXPECT_EQ(CurrencyController::GetBalance(), before);
    EXPECT_EQ(notes->cancels, 0);
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"000", "000"}));
}

TEST_F(NotificationTest, AQuickPauseAndResumeSchedulesAndCancelsEverything) {
    Board({"000", "000"});
    h.Step();  // Start: the first InGame (never left: nothing happens)
    EXPECT_TRUE(ctrl->ingame);
    int before = CurrencyController::GetBalance();
    h.engine().Pause(true);
    EXPECT_FALSE(ctrl->ingame);
    // Still seven after the resume too, since the fake keeps what was cancelled; the cancel count
    // is what shows that they were withdrawn.
    EXPECT_EQ(notes->sent.size(), 7u);
    now += 5;
    h.engine().Pause(false);
    EXPECT_TRUE(ctrl->ingame);
    EXPECT_EQ(notes->cancels, 1);
    EXPECT_EQ(CurrencyController::GetBalance(), before);
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"000", "000"}));
    EXPECT_FALSE(Prefs::isNoti1Enabled());
}

TEST_F(NotificationTest, InGameRunsOnceUntilTheGameIsLeftAgain) {
    Away(800);
    int after = CurrencyController::GetBalance();
    // The ingame flag ends this call early; neither the gifts nor the cancelling may happen twice
    // for one absence.
    ctrl->InGame();  // already in the game: nothing more
    EXPECT_EQ(CurrencyController::GetBalance(), after);
    EXPECT_EQ(notes->cancels, 1);
}

// Letters are granted only for the leave that promised them.
TEST_F(NotificationTest, LettersNeedTheirFlags) {
    Board({"000", "000"});
    now = kLeft;
    ctrl->OutGame();
    Prefs::isNoti1Enabled(false);
    now = kLeft + 50 * kHour;
    ctrl->InGame();
    // The second letter is due alone, yet it opens (0, 0), not the "e" it was announced with: the
    // cell is chosen on return, as the first one still hidden on the board.
    EXPECT_EQ(Prefs::levelProgress(), (std::vector<std::string>{"100", "000"}));
}

TEST_F(NotificationTest, QuittingLeavesTheGame) {
    h.Step();
    h.engine().Quit();
    EXPECT_FALSE(ctrl->ingame);
    // Five gifts without a board, and five rather than ten: quitting counts as one leave.
    EXPECT_EQ(notes->sent.size(), 5u);
}

TEST_F(NotificationTest, WithoutAPlatformServiceTheRewardsStillWork) {
    // Scheduling has nowhere to go, but the leave time and the amounts must still be stored, or
    // the return after 100 hours would have nothing to pay.
    engine::LocalNotifications::SetCurrent(nullptr);
    int before = CurrencyController::GetBalance();
    Away(100);
    EXPECT_GT(CurrencyController::GetBalance(), before);
}

// A return processed before any screen has a toast shows it once one has.
TEST_F(NotificationTest, TheToastWaitsForAScreen) {
    h.engine().Destroy(toast->node());
    // This frame completes the destruction, and the assertion below makes sure the old toast is
    // gone before the return is processed.
    h.Step();
    ASSERT_EQ(Toast::instance, nullptr);
    Away(100);
    EXPECT_FALSE(ctrl->PendingToast().empty());
    toast = Toast::Create(h.root());
    // The held message is handed over during a frame, not when the toast is created.
    h.Step();
    EXPECT_TRUE(ctrl->PendingToast().empty());
    EXPECT_EQ(ToastText().rfind("You got ", 0), 0u);
}

}  // namespace
