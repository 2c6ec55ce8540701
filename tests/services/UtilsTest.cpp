// Time stamps and timed actions on an injected clock, the list format,
// curved-flight geometry, toasts and the countdown label.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "services/utils/CUtils.h"
#include "services/utils/DayAction.h"
#include "services/utils/RepeatingAction.h"
#include "services/utils/TimerText.h"
#include "services/utils/Toast.h"
#include "tests/support/Harness.h"

using testing_support::Harness;

namespace {

// Fixture that replaces two pieces of global state, the preferences store and the clock, so tests
// move time by changing `now`, in seconds. Members are destroyed in reverse order, so the store
// and the clock value outlive the harness.
struct UtilsTest : ::testing::Test {
    engine::SettingsStore store;
    double now = 1'000'000;
    Harness h;
    void SetUp() override {
        testing_support::UseProjectAssets();
        engine::PlayerPrefs::Bind(&store);
        CUtils::SetClockForTesting([this] { return now; });
    }
    // The clock lambda holds `this` and the preferences hold a pointer to `store`; both must be
    // let go before the fixture is destroyed.
    void TearDown() override {
        CUtils::SetClockForTesting(nullptr);
        engine::PlayerPrefs::Bind(nullptr);
    }
};

TEST_F(UtilsTest, ActionTimesAreStoredAsShortestText) {
    CUtils::SetActionTime("spin", 12.5);
    // The key is the action's name with "_time" added.
    EXPECT_EQ(store.GetString("spin_time"), "12.5");
    EXPECT_EQ(CUtils::GetActionTime("spin"), 12.5);
    EXPECT_EQ(CUtils::GetActionTime("never"), 0);
    // An action never recorded gives 0, not the 1,000,000 seconds that subtracting its time of 0
    // from the clock would give.
    EXPECT_EQ(CUtils::GetActionDeltaTime("never"), 0);
    // Without a time argument, the current clock value is stored.
    CUtils::SetActionTime("spin");
    now += 7.25;
    EXPECT_DOUBLE_EQ(CUtils::GetActionDeltaTime("spin"), 7.25);
    EXPECT_EQ(CUtils::TimeText(0.1), "0.1");
}

// The last argument decides the first use: true makes the action available at once and stores
// nothing, false starts the wait by storing the time.
TEST_F(UtilsTest, IsActionAvailableOnFirstUseAndByWholeSeconds) {
    EXPECT_TRUE(CUtils::IsActionAvailable("x", 60, true));
    EXPECT_FALSE(store.HasKey("x_time"));  // nothing stored
    EXPECT_FALSE(CUtils::IsActionAvailable("x", 60, false));
    EXPECT_TRUE(store.HasKey("x_time"));  // the wait started
    // 59.9 seconds count as 59, which is below 60; the further 0.1 completes the last second.
    now += 59.9;
    EXPECT_FALSE(CUtils::IsActionAvailable("x", 60));  // 59 whole seconds
    now += 0.1;
    EXPECT_TRUE(CUtils::IsActionAvailable("x", 60));
}

TEST_F(UtilsTest, DayActionFiresOncePerCalendarDay) {
    int fired = 0;
    now = 20000 * 86400.0 + 100;  // early on day 20000
    // Each call makes a new component with the same action name, as a new start of the program
    // would. Components from earlier calls stay in the scene and are stepped too.
    auto start = [&] {
        auto* d = h.engine().CreateNode("d")->AddComponent<DayAction>();
        d->actionName = "bonus";
        d->onActionReached.push_back([&] { ++fired; });
        h.Step();
    };
    start();
    EXPECT_EQ(fired, 1);  // the first start ever
    now += 3600;
    start();
    EXPECT_EQ(fired, 1);
    // One second into the next day is only 86301 seconds after the first firing, so the action
    // goes by the calendar day and not by 24 hours passed.
    now = 20001 * 86400.0 + 1;
    start();
    EXPECT_EQ(fired, 2);
}

// The first wait is inTimeSeconds, later ones repeatRateSeconds. With a first start at T, it fires
// at T+30, not at T+129, and again at T+130.
TEST_F(UtilsTest, RepeatingActionFirstFiresInTimeAfterTheFirstStart) {
    int fired = 0;
    auto start = [&] {
        auto* r = h.engine().CreateNode("r")->AddComponent<RepeatingAction>();
        r->actionName = "gift";
        r->repeatRateSeconds = 100;
        r->inTimeSeconds = 30;
        r->onActionReached.push_back([&] { ++fired; });
        h.Step();
    };
    start();
    EXPECT_EQ(fired, 0);
    now += 30;
    start();
    EXPECT_EQ(fired, 1);
    now += 99;
    start();
    EXPECT_EQ(fired, 1);
    now += 1;
    start();
    EXPECT_EQ(fired, 2);
}

TEST_F(UtilsTest, ListTextAndMiddlePoint) {
    EXPECT_EQ(CUtils::BuildStringFromCollection(std::vector<int>{2, 0, 1}), "2|0|1");
    // Empty fields are dropped, whether between two separators or after the last one.
    EXPECT_EQ(CUtils::BuildListFromString("2||5"), (std::vector<int>{2, 5}));
    EXPECT_TRUE(CUtils::BuildListFromString("").empty());
    EXPECT_EQ(CUtils::BuildStringListFromString("ab|c|"), (std::vector<std::string>{"ab", "c"}));
    // The midpoint (5, 0) is moved 3 units along the perpendicular, giving (5, 3).
    engine::Vec3 m = CUtils::GetMiddlePoint({0, 0}, {10, 0}, 3);
    EXPECT_FLOAT_EQ(m.x, 5);
    EXPECT_FLOAT_EQ(m.y, 3);  // perpendicular (-dy, dx) of +x is +y
}

TEST_F(UtilsTest, ToastsQueueAndShowOneAfterAnother) {
    Toast* t = Toast::Create(h.root());
    EXPECT_EQ(Toast::instance, t);
    t->ShowMessage("first", 1.0f);
    t->ShowMessage("second", 1.0f);
    auto* text = t->messageTransform->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, "first");
    EXPECT_TRUE(t->isShowing);
    EXPECT_TRUE(t->messageTransform->activeSelf());
    h.Run(0.2);
    EXPECT_GT(t->backgroundTransform->Size().x, 30);  // sized to the text
    // The time is now about 1.7 s. Hiding began at 1.0 and lasts a second, so the second message
    // takes over at about 2.0 and must not be visible yet.
    h.Run(1.5);                                       // shown 1 s, now hiding
    EXPECT_EQ(text->text, "first");
    h.Run(0.4);  // hidden 1 s after Hide: the second one shows
    EXPECT_EQ(text->text, "second");
    // The second toast needs 1 s on show and 1 s to hide, so by about 4.2 s the queue is empty and
    // the toast is off.
    h.Run(2.1);
    EXPECT_FALSE(t->isShowing);
    EXPECT_FALSE(t->messageTransform->activeSelf());
}

TEST_F(UtilsTest, CountdownShowsEachSecondThenCompletes) {
    engine::Node* n = h.engine().CreateNode("timer");
    auto* label = n->AddComponent<engine::Text>();
    auto* timer = n->AddComponent<TimerText>();
    timer->timeValue = 2;
    timer->runOnStart = true;
    bool done = false;
    timer->onCountDownComplete = [&] { done = true; };
    std::vector<std::string> seen;
    // The bound ends the loop if the countdown never completes. A label is recorded only when it
    // changes, so `seen` holds each shown text once.
    for (int i = 0; i < 60 * 4; ++i) {
        h.Step();
        if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
        if (done) break;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"00:02", "00:01", "00:00"}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(timer->isRunning);
    timer->showHour = true;
    // 3725 is 1 * 3600 + 2 * 60 + 5.
    timer->SetTime(3725);
    EXPECT_EQ(label->text, "01:02:05");
    // Negative times are clamped to zero.
    timer->SetTime(-5);
    EXPECT_EQ(timer->timeValue, 0);
}

}  // namespace
