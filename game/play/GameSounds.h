#pragma once
// The puzzle's sound effects by name and volume: "Match", "Win", "Hint",
// "Wrong" (a rejected or repeated word), "Bonus" (a new bonus word) and
// "Letter1" ... "Letter7" (the n-th letter joined to a swipe).
// The audio layer installs the player; until then sounds are silent.

#include <functional>
#include <string>

#include "engine/Context.h"

class GameSounds {
public:
    GameSounds() = delete;

    static constexpr engine::ContextValue<
        std::function<void(const std::string& name, float volume)>>
        player{};

    // The sound file of the effects that have no clip of their own in the
    // sound player ("Wrong", "Bonus", "LetterN"); empty for the others.
    static std::string ClipPath(const std::string& name) {
        if (name == "Wrong") return "sounds/wrong.wav";
        if (name == "Bonus") return "sounds/bonus.wav";
        if (name.size() == 7 && name.compare(0, 6, "Letter") == 0 && name[6] >= '1' &&
            name[6] <= '7')
            return std::string("sounds/letter_") + name[6] + ".wav";
        return {};
    }

    static void Play(const std::string& name, float volume) {
        if (player) player(name, volume);
    }
};
