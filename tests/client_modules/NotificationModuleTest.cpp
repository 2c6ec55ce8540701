// Notification times (local wall-clock and relative), their write-back and
// range errors, and the notification module's calls to the plug-in.

#include <ctime>

#include "client/notification/NotificationModule.h"
#include "client/notification/NotificationTime.h"
#include "tests/client_modules/ModulesTestSupport.h"

namespace {

using namespace VelaPlugin;
using Clock = std::chrono::system_clock;

// A local time of today's date (of `base`) at h:m:s.
Clock::time_point LocalAt(Clock::time_point base, int h, int m, int s) {
    // Only the date of `base` survives: the three time fields are overwritten, and time_t with tm
    // carries no milliseconds.
    std::time_t t = Clock::to_time_t(base);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    // With -1, mktime works out for itself whether daylight saving applies at the new time.
    // Keeping the flag localtime_r set for `base` could shift the result by an hour on a day when
    // the clocks change.
    local.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&local));
}

int64_t Millis(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Replaces the clock behind NotificationTime with a fixed one, so expected values can be computed
// exactly from `now`.
class NotificationTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed "now": 15:20:30.250 local time of a day in the middle of
        // a month.
        now =
            LocalAt(Clock::from_time_t(1'700'000'000), 15, 20, 30) + std::chrono::milliseconds(250);
        // The lambda reads the member at each call, so a test can move the clock just by changing
        // `now`.
        NotificationTime::Now = [this] { return now; };
    }
    // The installed lambda holds `this`, so it must be gone before the fixture object is
    // destroyed.
    void TearDown() override { NotificationTime::Now = nullptr; }
    Clock::time_point now;
};

TEST_F(NotificationTimeTest, RelativeTimeIsNowPlusAddSecondWhateverTheOtherFields) {
    NotificationTime t;
    t.AddSecond = 3600;
    EXPECT_EQ(t.ToDateTime(), now + std::chrono::hours(1));
    EXPECT_EQ(t.ToTimeMillis(), Millis(now) + 3'600'000);
    t.Hour = 99;  // ignored, not even checked
    t.Minute = -7;
    EXPECT_EQ(t.ToTimeMillis(), Millis(now) + 3'600'000);
    EXPECT_EQ(t.Hour, 99);
}

// Minute and Second stay at their unset value, -1, which converts as 0 and is written back as 0.
// The later ToTimeMillis calls therefore work on a full 9:00:00.
TEST_F(NotificationTimeTest, HourOnlyIsThatHourTodayEvenWhenPast) {
    NotificationTime t;
    t.Hour = 9;
    EXPECT_EQ(t.ToDateTime(), LocalAt(now, 9, 0, 0));
    EXPECT_LT(t.ToDateTime(), now) << "09:00 converted at 15:20 stays today's";
    EXPECT_EQ(t.Minute, 0);
    EXPECT_EQ(t.Second, 0);
    // `now` carries 250 ms, so a remainder here would mean that the current milliseconds leaked
    // into a wall-clock time.
    EXPECT_EQ(t.ToTimeMillis() % 1000, 0);
    EXPECT_EQ(t.ToTimeMillis(), Millis(LocalAt(now, 9, 0, 0)));
}

TEST_F(NotificationTimeTest, AllUnsetIsTheStartOfTheCurrentHourAndTheHourSticks) {
    NotificationTime t;
    EXPECT_EQ(t.ToDateTime(), LocalAt(now, 15, 0, 0));
    EXPECT_EQ(t.Hour, 15);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_EQ(t.Second, 0);
    now += std::chrono::hours(2);  // 17:20 now: the written-back hour holds
    EXPECT_EQ(t.ToDateTime(), LocalAt(now, 15, 0, 0));
}

TEST_F(NotificationTimeTest, FullWallClockTime) {
    NotificationTime t;
    t.Hour = 23;
    t.Minute = 59;
    t.Second = 59;
    EXPECT_EQ(t.ToDateTime(), LocalAt(now, 23, 59, 59));
    // Zero is a real value and not "unset": fields left at -1 would give 15:00:00 here instead of
    // 0:00:00.
    NotificationTime midnight;
    midnight.Hour = 0;
    midnight.Minute = 0;
    midnight.Second = 0;
    EXPECT_EQ(midnight.ToDateTime(), LocalAt(now, 0, 0, 0));
}

// Since -1 means unset, -2 is the first negative value rejected. Several cases put an unset field
// beside the bad one: in {-1, -1, 60}, filling in Hour 15 and Minute 0 before Second is checked
// would fail the comparisons after the catch.
TEST_F(NotificationTimeTest, FieldsOutOfRangeThrowAndWriteNothingBack) {
    struct Case {
        int h, m, s;
        const char* field;
    } cases[] = {{24, -1, -1, "Hour"}, {-2, -1, -1, "Hour"},   {9, 60, -1, "Minute"},
                 {9, -5, 0, "Minute"}, {-1, -1, 60, "Second"}, {-1, 0, -2, "Second"}};
    for (auto& c : cases) {
        NotificationTime t;
        t.Hour = c.h;
        t.Minute = c.m;
        t.Second = c.s;
        try {
            t.ToTimeMillis();
            // Reached only when nothing was thrown. It does not stop the test, so the remaining
            // cases still run.
            ADD_FAILURE() << c.field << " " << c.h << ":" << c.m << ":" << c.s << " did not throw";
        } catch (const NotificationTimeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
        EXPECT_EQ(t.Hour, c.h);
        EXPECT_EQ(t.Minute, c.m);
        EXPECT_EQ(t.Second, c.s);
    }
}

class NotificationModuleTest : public modules_test::ModulesFixture {
protected:
    // The order matters. The base SetUp installs the fakes that Boot needs and also resets the
    // clock hook, so `Now` is set after it. Clearing the calls drops those made during boot,
    // letting tests count from zero and index from calls[0]. The base TearDown removes the hook
    // again.
    void SetUp() override {
        ModulesFixture::SetUp();
        Boot();
        ASSERT_TRUE(Client::IsInited());
        module = Client::Ins->Notification.get();
        plugin().calls.clear();
        NotificationTime::Now = [this] { return now; };
    }
    static std::shared_ptr<NotificationInfo> Info(const std::string& title, int hour) {
        auto info = std::make_shared<NotificationInfo>();
        info->Title = title;
        info->Message = title + " message";
        info->Time.Hour = hour;
        return info;
    }
    Clock::time_point now = LocalAt(Clock::from_time_t(1'700'000'000), 15, 20, 30);
    // Not owned: it points into the client's module and must not be used once the client is
    // destroyed.
    NotificationModule* module = nullptr;
};

TEST_F(NotificationModuleTest, InitCleansThenCompletes) {
    NotificationModule m;
    // Starting at -1 tells a callback that never ran apart from one that ran before the clean,
    // which would store 0.
    int cleansInsideCb = -1;
    m.Init([&] { cleansInsideCb = plugin().Count("cleanNotification"); });
    EXPECT_EQ(cleansInsideCb, 1);
    m.Clean();
    EXPECT_EQ(plugin().Count("cleanNotification"), 2);
}

TEST_F(NotificationModuleTest, SendSchedulesOnceWithEpochMillis) {
    NotificationInfo info;
    info.Title = "Come back";
    info.Message = "Stars are waiting";
    // 7200 seconds become 7,200,000 ms on top of `now`; the last plug-in argument is false because
    // Send is not a daily repeat.
    info.Time.AddSecond = 7200;
    module->Send(info);
    const auto* call = plugin().Last("localNotification");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Str(0), "Come back");
    EXPECT_EQ(call->Str(1), "Stars are waiting");
    EXPECT_EQ(call->Long(2), Millis(now) + 7'200'000);
    EXPECT_FALSE(call->Bool(3));
}

TEST_F(NotificationModuleTest, ScheduleConvertsTheTime) {
    NotificationTime t;
    t.Hour = 20;
    t.Minute = 30;
    module->Schedule("t", "m", t, true);
    const auto* call = plugin().Last("localNotification");
    EXPECT_EQ(call->Long(2), Millis(LocalAt(now, 20, 30, 0)));
    EXPECT_TRUE(call->Bool(3));
    // Schedule works on the caller's object, so the unset Second comes back as 0.
    EXPECT_EQ(t.Second, 0) << "written back";
}

// Entries are compared by pointer: adding `a` twice keeps one, `twin` counts as new despite its
// equal contents, and null is ignored.
TEST_F(NotificationModuleTest, AddRepeatKeepsObjectsNotEqualTexts) {
    auto a = Info("daily", 9);
    auto twin = Info("daily", 9);
    module->AddRepeat(a);
    module->AddRepeat(a);
    EXPECT_EQ(module->RepeatDayMessage.size(), 1u);
    module->AddRepeat(twin);
    EXPECT_EQ(module->RepeatDayMessage.size(), 2u);
    module->AddRepeat(nullptr);
    EXPECT_EQ(module->RepeatDayMessage.size(), 2u);
}

TEST_F(NotificationModuleTest, RegisterSchedulesEveryDailyEntryInOrder) {
    module->AddRepeat(Info("morning", 9));
    module->AddRepeat(Info("evening", 20));
    module->Register();
    ASSERT_EQ(plugin().Count("localNotification"), 2);
    const auto& first = plugin().calls[0];
    const auto& second = plugin().calls[1];
    EXPECT_EQ(first.Str(0), "morning");
    // 9:00 is already past at 15:20, yet it is sent as today's time and not moved to tomorrow.
    EXPECT_EQ(first.Long(2), Millis(LocalAt(now, 9, 0, 0)));
    EXPECT_TRUE(first.Bool(3));
    EXPECT_EQ(second.Str(0), "evening");
    EXPECT_EQ(second.Str(1), "evening message");
    EXPECT_EQ(second.Long(2), Millis(LocalAt(now, 20, 0, 0)));
    EXPECT_TRUE(second.Bool(3));
    module->Register();  // every pause schedules them again
    EXPECT_EQ(plugin().Count("localNotification"), 4);
}

TEST_F(NotificationModuleTest, AnInvalidTimeSchedulesNothing) {
    NotificationInfo bad;
    bad.Time.Minute = 75;
    EXPECT_THROW(module->Send(bad), NotificationTimeError);
    EXPECT_EQ(plugin().Count("localNotification"), 0);

    // The valid entry comes first on purpose. Register has to convert all the times before
    // scheduling any; converting and sending one by one would leave a count of 1 when Hour 31
    // throws.
    module->AddRepeat(Info("good", 9));
    module->AddRepeat(Info("bad", 31));
    EXPECT_THROW(module->Register(), NotificationTimeError);
    EXPECT_EQ(plugin().Count("localNotification"), 0) << "not even the valid entry before it";
}

TEST_F(NotificationModuleTest, WithoutAClientCallsAreLoggedAndDropped) {
    Client::Ins->Destroy();
    // The client is gone only after a frame has run, so the test steps once and checks `Ins`
    // before going on. From here `module` dangles, hence the separate local one.
    harness.Step();
    ASSERT_EQ(Client::Ins, nullptr);
    NotificationModule m;
    engine::LogCapture log;
    m.Clean();
    NotificationInfo info;
    info.Time.AddSecond = 5;
    m.Send(info);
    EXPECT_TRUE(plugin().calls.empty());
    EXPECT_TRUE(log.Contains("[NotificationModule]"));
}

}  // namespace
