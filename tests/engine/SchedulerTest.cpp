// Delayed calls and timed sequences: exact firing frames, hosts that go
// away, sequences that carry leftover time, time scale.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Timer.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Checks on which frame scheduled work runs, using frame lengths picked so that the expected times
// follow from simple sums. The empty behaviour acts as the host that tasks are tied to: when its
// node is deactivated or destroyed, its tasks go with it. Timer calls and directly run actions end
// up in the same engine scheduler, and nothing fires until the harness is stepped.
class Host : public Behaviour {};

struct SchedulerTest : ::testing::Test {
    // Must stay declared before host, whose initializer already uses the engine.
    Harness h;
    Host* host = h.engine().CreateNode("host")->AddComponent<Host>();
};

TEST_F(SchedulerTest, ScheduleFiresOnTheFirstFrameAtLeastTheDelayLater) {
    struct Case {
        double delay, dt;
        int expectedFrame;
    };
    // With a delay of 0.5 and frames of 0.3, time reaches 0.3 and then 0.6, so the call fires on
    // frame 2. A zero delay still waits for frame 1.
    for (Case c : {Case{0.5, 0.1, 5}, Case{0.5, 0.3, 2}, Case{0.0, 0.1, 1}, Case{1.0, 0.25, 4}}) {
        // A fresh engine per case keeps frameCount starting from zero, so it can be compared
        // directly.
        Harness local;
        auto* hst = local.engine().CreateNode("h")->AddComponent<Host>();
        int firedAt = -1;
        Timer::Schedule(hst, c.delay, [&] { firedAt = int(local.engine().time().frameCount); });
        // The cap of 20 frames turns a call that never fires into a failed comparison with -1
        // instead of an endless loop.
        for (int i = 0; i < 20 && firedAt < 0; ++i)
            local.Step(1, c.dt);
        EXPECT_EQ(firedAt, c.expectedFrame) << "delay " << c.delay << " dt " << c.dt;
    }
}

TEST_F(SchedulerTest, TasksAreDroppedWhenTheHostIsDeactivatedOrDestroyed) {
    int fired = 0;
    Timer::Schedule(host, 0.2, [&] { ++fired; });
    h.Step(1, 0.1);
    host->node()->SetActive(false);
    h.Step(5, 0.1);
    host->node()->SetActive(true);
    h.Step(5, 0.1);
    EXPECT_EQ(fired, 0);  // deactivation dropped it for good

    Timer::Schedule(host, 0.2, [&] { ++fired; });
    h.engine().Destroy(host->node());
    h.Step(5, 0.1);
    EXPECT_EQ(fired, 0);
    // An empty scheduler shows the tasks were removed, not merely kept from firing.
    EXPECT_EQ(h.engine().scheduler().Count(), 0u);
}

TEST_F(SchedulerTest, SequencesCarryLeftoverTimeIntoTheNextStep) {
    std::vector<std::pair<int, double>> calls;
    // The id is captured by value because the parameter is gone by the time the returned callback
    // runs.
    auto stamp = [&](int id) { return [&, id] { calls.push_back({id, h.engine().time().time}); }; };
    auto seq = std::make_shared<SequenceAction>();
    seq->Wait(0.25).Call(stamp(1)).Wait(0.25).Call(stamp(2)).Wait(0.5).Call(stamp(3));
    h.engine().scheduler().Run(seq, host);
    h.Step(12, 0.1);
    ASSERT_EQ(calls.size(), 3u);
    // Frames are 0.1 apart; the 0.05 left over at 0.3 counts toward the next wait.
    EXPECT_NEAR(calls[0].second, 0.3, 1e-9);
    // After the 0.05 carried over, 0.2 remains, which ends at 0.5. Without the carry the wait
    // would run to 0.55 and fire at 0.6.
    EXPECT_NEAR(calls[1].second, 0.5, 1e-9);
    EXPECT_NEAR(calls[2].second, 1.0, 1e-9);
}

TEST_F(SchedulerTest, ParallelFinishesWithItsLongestPartAndRepeatCountsRuns) {
    int a = 0, b = 0, repeats = 0;
    bool done = false;
    auto par = Parallel(
        {Sequence({Delay(0.1), Call([&] { ++a; })}), Sequence({Delay(0.3), Call([&] { ++b; })})});
    h.engine().scheduler().Run(Sequence({par, Call([&] { done = true; })}), host);
    // The action takes a factory, so each run gets a newly built sequence rather than one that has
    // already finished.
    h.engine().scheduler().Run(std::make_shared<RepeatAction>(
                                   [&] {
                                       return Sequence({Delay(0.1), Call([&] { ++repeats; })});
                                   },
                                   3),
                               host);
    h.Step(2, 0.1);
    // At 0.2 s the 0.1 part has fired but the 0.3 part has not, so the call after the group must
    // still be waiting.
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(done);
    h.Step(10, 0.1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(done);
    EXPECT_EQ(repeats, 3);  // three runs, not one plus three repeats
}

TEST_F(SchedulerTest, CancelAndUnscaledTime) {
    int scaled = 0, unscaled = 0, cancelled = 0;
    h.engine().SetTimeScale(0);
    auto& s = h.engine().scheduler();
    s.Run(Timer::DoTask([&] { ++scaled; }, 0.1), host);
    s.Run(Timer::DoTask([&] { ++unscaled; }, 0.1), {host, true});
    // Even with no delay the task does not run inside Run, which leaves time to cancel it before
    // the next step.
    ActionId id = s.Run(Timer::DoTask([&] { ++cancelled; }, 0.0), host);
    EXPECT_TRUE(s.IsRunning(id));
    s.Cancel(id);
    EXPECT_FALSE(s.IsRunning(id));
    h.Step(5, 0.1);
    EXPECT_EQ(scaled, 0);  // game time is frozen
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(SchedulerTest, WorkStartedByATaskWaitsForTheNextFrame) {
    std::vector<uint64_t> frames;
    Timer::Schedule(host, 0, [&] {
        frames.push_back(h.engine().time().frameCount);
        Timer::Schedule(host, 0, [&] { frames.push_back(h.engine().time().frameCount); });
    });
    h.Step(3);
    // The inner call also has zero delay, yet lands on frame 2. The third step would expose an
    // extra firing.
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

}  // namespace
