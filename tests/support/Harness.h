#pragma once
// Headless engine harness for tests: steps exact time frame by frame and
// injects pointer and back-key input in reference-space coordinates.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"

namespace testing_support {

// Points the game-data lookup at the build's assets folder.
void UseProjectAssets();

class Harness {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // With `context`, the game on this harness keeps its state there (a
    // fresh context makes it independent of every other game in the
    // process); without, it shares the context current at creation.
    explicit Harness(engine::Vec2 screen = engine::Engine::kReferenceSize,
                     std::shared_ptr<engine::Context> context = nullptr)
        : engine_(screen, std::move(context)) {}

    engine::Engine& engine() { return engine_; }
    engine::Node* root() { return engine_.root(); }

    // Runs `frames` frames of `dt` seconds each.
    void Step(int frames = 1, double dt = kFrame);
    // Runs whole frames of `dt` until `seconds` have passed (rounded to the
    // nearest frame count).
    void Run(double seconds, double dt = kFrame);

    // A press and release at one point, one frame apart.
    void Tap(engine::Vec2 p);
    void Down(engine::Vec2 p);
    void Move(engine::Vec2 p);
    void Up(engine::Vec2 p);
    // Presses at the first point, moves through the others over `seconds`
    // (several pointer moves per segment, one per frame), releases at the last.
    void Drag(const std::vector<engine::Vec2>& points, double seconds = 0.5, bool release = true);
    void Back();
    // One key press, then a frame.
    void Key(engine::Key key, char letter = 0);

private:
    engine::Engine engine_;
};

}  // namespace testing_support
