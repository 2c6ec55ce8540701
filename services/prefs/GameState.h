#pragma once
// Process-wide position state of the puzzle, not persisted. The current
// position is the level the play screen loads (world, sub-world and level,
// counted from 0). The unlocked fields cache the persisted furthest
// position; -1 means not read yet, and the Prefs unlock accessors fill and
// update them.

#include <string>

class GameState {
public:
    GameState() = delete;

    static int currentWorld;
    static int currentSubWorld;
    static int currentLevel;
    // Title of the sub-world last chosen on the world map.
    static std::string currentSubWorldName;

    static int unlockedWorld;
    static int unlockedSubWord;  // sic: the field's established name
    static int unlockedLevel;

    // Back to the values of a fresh process (tests, tools).
    static void Reset();
};
