// When the window's frame loop sleeps, and how much game time a frame
// then advances by.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <limits>

namespace app {
namespace {

TEST(FramePacerTest, BusyFramesFollowAtTheFrameRateIdleOnesWaitForTheNextTimer) {
    FramePacer pacer(60);
    EXPECT_DOUBLE_EQ(pacer.FramePeriod(), 1.0 / 60);
    const double never = std::numeric_limits<double>::infinity();
    struct Case {
        bool busy;
        double engineIdle, wait;
    };
    for (const Case& c : {
             Case{true, never, 0},   // something was painted
             Case{false, 0, 0},      // a tween or a held pointer
             Case{false, 0.1, 0.1},  // a delay due soon
             Case{false, 5, FramePacer::kIdlePoll},
             Case{false, never, FramePacer::kIdlePoll},  // nothing scheduled
         })
        EXPECT_DOUBLE_EQ(pacer.IdleWait(c.busy, c.engineIdle), c.wait)
            << c.busy << " " << c.engineIdle;
    EXPECT_DOUBLE_EQ(FramePacer(1000).FramePeriod(), 0.001);
}

TEST(FramePacerTest, AFrameAfterAChosenWaitCountsTheWaitAStallDoesNot) {
    EXPECT_DOUBLE_EQ(FramePacer::FrameTime(0.016, 0, 0.1), 0.016);
    EXPECT_DOUBLE_EQ(FramePacer::FrameTime(5.0, 0, 0.1), 0.1);       // a stall
    EXPECT_DOUBLE_EQ(FramePacer::FrameTime(0.25, 0.25, 0.1), 0.25);  // slept to a timer
    EXPECT_DOUBLE_EQ(FramePacer::FrameTime(9.0, 0.25, 0.1), 0.35);
    EXPECT_DOUBLE_EQ(FramePacer::FrameTime(-1, 0, 0.1), 0);
}

}  // namespace
}  // namespace app
