#pragma once
// When the window's next frame begins. A frame that painted something, or
// runs while something on screen may move, is followed by the next one at
// the frame rate (the loop sleeps to the deadline); a frame that changed
// nothing lets the loop wait for an event, at most until the engine's next
// scheduled action is due and never longer than kIdlePoll (updates that
// poll, such as network replies, still run a few times a second).
// Pure arithmetic on seconds: the loop owns the clock.

#include <algorithm>

namespace app {

class FramePacer {
public:
    static constexpr double kIdlePoll = 0.25;
    static constexpr double kBackgroundWait = 0.05;

    explicit FramePacer(int fps) : period_(1.0 / std::max(1, fps)) {}
    double FramePeriod() const { return period_; }

    // Seconds to wait for events before the next frame; 0: the next frame
    // follows at the frame rate. `engineIdle` is Engine::IdleTime().
    double IdleWait(bool busy, double engineIdle) const {
        if (busy || !(engineIdle > 0)) return 0;
        return std::min(engineIdle, kIdlePoll);
    }

    // The game time a frame advances by: the real time since the last one,
    // capped at `maxFrame` beyond a wait the loop chose itself (a stall —
    // a debugger, a suspended laptop — is not played back as game time).
    static double FrameTime(double elapsed, double waited, double maxFrame) {
        return std::clamp(elapsed, 0.0, maxFrame + std::max(0.0, waited));
    }

private:
    double period_;
};

}  // namespace app
