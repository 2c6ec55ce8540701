#pragma once
// The first level's swipe lesson: a hand traces the first open answer on
// the wheel, letter by letter, again and again, until the player's first
// swipe joins a letter. Then it goes for good: "tutorial_hand_done" is set
// in the encrypted store, and no later start shows it again. While a dialog
// shows it waits hidden (the how-to-play dialog comes first).
//
// One round: the hand appears on the first letter (kAppear), glides to
// each next letter (kStep per letter), rests on the last (kRest), then
// fades (kAppear) and waits (kPause) before the next round. Where the hand
// is is a function of the time since the lesson began.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Math.h"

class TutorialHand : public engine::Behaviour {
public:
    static constexpr const char* kDoneKey = "tutorial_hand_done";
    static constexpr double kAppear = 0.3, kStep = 0.5, kRest = 0.4, kPause = 0.5;
    // The lesson begins this long after the screen starts (after the
    // first level's how-to-play dialog would have opened).
    static constexpr double kFirstDelay = 0.6;
    // From the pointing hand's centre to its fingertip.
    static constexpr engine::Vec2 kTip{-51, 87};

    static constexpr engine::InstancePtr<TutorialHand> instance{};

    // Whether the lesson was finished on this installation.
    static bool Done();
    // The level that teaches the swipe.
    static bool Teaches(int world, int subWorld, int level);

    // The hand's holder: its position is the fingertip's; it has an alpha
    // group.
    engine::Node* hand = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The letters' centres of the traced answer, in order (empty: none).
    const std::vector<engine::Vec2>& Path() const { return path_; }
    bool IsShowing() const;
    // Seconds of the lesson shown so far (it starts again after a dialog).
    double Elapsed() const { return elapsed_; }
    // The fingertip at `t` seconds into the lesson, and the hand's alpha.
    static engine::Vec2 TipAt(const std::vector<engine::Vec2>& path, double t, float* alpha);
    static double RoundSeconds(size_t letters);

private:
    void BuildPath();
    void Finish();
    std::vector<engine::Vec2> path_;
    double elapsed_ = 0;
    double waited_ = 0;
    bool finished_ = false;
};
