#pragma once
// Which dialog a template makes. The numbers are stored in screen data, so
// they never change.

#include <cstdint>

enum class DialogType : int32_t {
    PromoteQuit = 0,
    PromotePopup = 1,
    QuitGame = 2,
    Pause = 3,
    Settings = 4,
    YesNo = 5,
    Ok = 6,
    Shop = 7,
    InviteFriends = 8,
    HowtoPlay = 9,
    ExtraWord = 10,
    Win = 11,
    RewardedVideo = 12,
    RateGame = 13,
    Daily = 14,
    Stats = 15,
    Definition = 16,
};

constexpr int kDialogTypeCount = 17;

// What showing a dialog does with the one currently shown.
enum class DialogShow : int32_t {
    DONT_SHOW_IF_OTHERS_SHOWING = 0,  // keep it; the new dialog is dropped unseen
    REPLACE_CURRENT = 1,              // close it first
    STACK = 2,                        // hide it, keep it on the stack
    SHOW_PREVIOUS = 3,                // re-show a dialog already on the stack
    OVER_CURRENT = 4,                 // leave it visible underneath
};
