/*
 * Drives the engine by hand: each pointer, key or back call queues its input first and then runs
 * one frame through Step, the one place that ticks the engine. Tap and Drag are built from those
 * calls, so they advance time too.
 */
#include "tests/support/Harness.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"

namespace testing_support {

using engine::PointerPhase;
using engine::Vec2;

void UseProjectAssets() {
    engine::Resources::SetAssetsRoot(WC_PROJECT_ASSETS);
}

void Harness::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i)
        engine_.Tick(dt);
}

void Harness::Run(double seconds, double dt) {
    // Rounding keeps a quotient just under a whole number from losing a frame.
    Step(static_cast<int>(std::lround(seconds / dt)), dt);
}

void Harness::Down(Vec2 p) {
    engine_.input().QueuePointer(PointerPhase::Down, p);
    Step();
}

void Harness::Move(Vec2 p) {
    engine_.input().QueuePointer(PointerPhase::Move, p);
    Step();
}

void Harness::Up(Vec2 p) {
    engine_.input().QueuePointer(PointerPhase::Up, p);
    Step();
}

void Harness::Tap(Vec2 p) {
    Down(p);
    Up(p);
}

void Harness::Drag(const std::vector<Vec2>& points, double seconds, bool release) {
    if (points.empty()) return;
    Down(points.front());
    size_t segments = points.size() - 1;
    // Time is shared equally between segments, whatever their length: 0.5 s over two segments
    // gives 15 moves each, plus a frame each for press and release.
    int framesPerSegment =
        segments ? std::max(1, static_cast<int>(std::lround(seconds / kFrame / double(segments))))
                 : 0;
    for (size_t s = 0; s < segments; ++s) {
        for (int f = 1; f <= framesPerSegment; ++f)
            Move(engine::Lerp(points[s], points[s + 1], float(f) / float(framesPerSegment)));
    }
    if (release) Up(points.back());
}

void Harness::Key(engine::Key key, char letter) {
    engine_.input().QueueKey(key, letter);
    Step();
}

void Harness::Back() {
    engine_.input().QueueBack();
    Step();
}

}  // namespace testing_support
