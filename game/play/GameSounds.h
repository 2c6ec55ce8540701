#pragma once
// The puzzle's sound effects by name ("Match", "Win", "Hint") and volume.
// The audio layer installs the player; until then sounds are silent.

#include <functional>
#include <string>

class GameSounds {
public:
    GameSounds() = delete;

    static inline std::function<void(const std::string& name, float volume)> player;

    static void Play(const std::string& name, float volume) {
        if (player) player(name, volume);
    }
};
