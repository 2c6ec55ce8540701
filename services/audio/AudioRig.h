#pragma once
// The game's audio objects, built once per process: a node that survives
// scene loads with `Sound` (two sources; click, hint, "Match" and "Win"
// clips), `Music` (a looping source; the menu and three play tracks) and
// `UI::AudioManager` (its three players; the play tracks as its music
// list). Also points the dialogs' click hook at `Sound`. Clips come from
// the assets' sounds folder through the current audio device, so install
// the device first; a missing file is reported and stays silent.

namespace engine {
class Engine;
class Node;
}  // namespace engine

class AudioRig {
public:
    AudioRig() = delete;

    static constexpr const char* kClick = "sounds/click.wav";
    static constexpr const char* kHint = "sounds/hint.wav";
    static constexpr const char* kMatch = "sounds/match.wav";
    static constexpr const char* kWin = "sounds/win.wav";
    static constexpr const char* kMenuMusic = "sounds/music_menu.wav";
    static constexpr const char* kMainMusic[3] = {
        "sounds/music_main_0.wav", "sounds/music_main_1.wav", "sounds/music_main_2.wav"};

    static engine::Node* Create(engine::Engine& engine);
};
