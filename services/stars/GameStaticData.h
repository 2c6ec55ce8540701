#pragma once
// Tuning values of the puzzle, and the first-run flag kept in SecurePrefs
// ("isFirstInGame"; absent or unreadable reads as true).

class GameStaticData {
public:
    GameStaticData() = delete;

    // Stars in a header's or the home screen's reward flight, and the
    // seconds each star flies.
    static constexpr int starNum = 4;
    static constexpr float animTime = 0.3f;
    // Stars paid for a finished rewarded video on the play screen.
    static constexpr int videoReward = 10;

    static bool isFirstInGame();
    static void isFirstInGame(bool value);
};
