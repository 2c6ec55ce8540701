#pragma once
// Return notifications. When the game leaves the foreground (pause or quit)
// up to seven local notifications are scheduled: two that promise a letter
// of the level in progress (after 24 and 48 h, only when the saved board
// has enough hidden cells) and five star gifts of 5, 6 or 7 stars
// each (after 96, 168, 240, 360 and 720 h); the time of leaving is stored
// as the action "out_game". When the game comes back (start or resume) the
// absence is measured, the promised letters are revealed in the saved
// board, every gift whose delay has passed (strictly) is credited, a toast
// names the total, and every pending notification is cancelled.
//
// The absence is measured on the device's local wall clock (CUtils), so
// changing the clock or the zone changes it; `clock` replaces it in tests.
// The notifications go to engine::LocalNotifications::Current(); while the
// platform has none they are dropped (the rewards work the same).
//
// Lives on the cross-screen services object (GameServices). Main thread.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"

class NotificationController : public engine::Behaviour {
public:
    // Delays in hours.
    static constexpr int NOTI_DELAY_1 = 24;
    static constexpr int NOTI_DELAY_2 = 48;
    static constexpr int NOTI_DELAY_3 = 96;
    static constexpr int NOTI_DELAY_4 = 168;
    static constexpr int NOTI_DELAY_5 = 240;
    static constexpr int NOTI_DELAY_6 = 360;
    static constexpr int NOTI_DELAY_7 = 720;
    static constexpr const char* kOutGameAction = "out_game";
    static constexpr float kToastSeconds = 1.5f;
    static constexpr int kMinRuby = 5, kMaxRuby = 7;

    // The upper-cased letter of cell `cell` of answer `line` of the level
    // at (world, subWorld, level), none when the level or the cell does not
    // exist. The level records are the game's, so the program installs it
    // (Brisk::Utils::AnswerLetter); while it is empty no letter is promised.
    static inline std::function<std::optional<std::string>(int world, int subWorld, int level,
                                                           int line, int cell)>
        answerLetter;

    // True while in the foreground with the return processed.
    bool ingame = false;
    // Seconds since 1970-01-01 on the local clock; CUtils::GetCurrentTime
    // when empty.
    std::function<double()> clock;

    void Start() override { InGame(); }
    // Shows a return toast that found no toast on screen (the very first
    // frame, before the first screen has loaded) once a screen has one.
    void Update() override;
    // 0 while a toast waits to be shown.
    double IdleTime() const override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override { OutGame(); }

    void InGame();
    void OutGame();

    // The (numPass+1)-th hidden cell ("0") of the saved board, walked line
    // by line, as (line, cell); none unless revealing it still leaves at
    // least one hidden cell (hidden count - numPass > 1).
    static std::optional<std::pair<int, int>> GetUnlockLetterIndex(
        const std::vector<std::string>& progress, int numPass);
    // The upper-cased letter of that cell in the level at the unlocked
    // position (answerLetter), or none.
    static std::optional<std::string> GetUnlockLetter(int numPass);
    // Reveals the first hidden cell of the saved board (when one may go).
    static void UnlockLetter();

    static std::string LetterTitle() { return "Unlock letter"; }
    static std::string LetterMessage(const std::string& letter);
    static std::string RubyTitle() { return "Star gift"; }
    static std::string RubyMessage(int amount);
    static std::string ReturnToast(int total);
    // A return toast still waiting for a screen's toast (empty: none).
    const std::string& PendingToast() const { return pendingToast_; }

private:
    double Now() const;
    void ShowToast(const std::string& text);
    static void Send(int hours, const std::string& title, const std::string& message);

    std::string pendingToast_;
};
