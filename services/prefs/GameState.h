#pragma once
// Position state of the puzzle, not persisted, class-wide for the game (one
// copy per game context, engine::Context). The current position is the
// level the play screen loads (world, sub-world and level, counted from 0).
// The unlocked fields cache the persisted furthest position; -1 means not
// read yet, and the Prefs unlock accessors fill and update them.

#include <string>

#include "engine/Context.h"

class GameState {
public:
    GameState() = delete;

    static constexpr engine::ContextValue<int> currentWorld{};
    static constexpr engine::ContextValue<int> currentSubWorld{};
    static constexpr engine::ContextValue<int> currentLevel{};
    // Title of the sub-world last chosen on the world map.
    static constexpr engine::ContextValue<std::string, const char*> currentSubWorldName{
        "Subworld name"};

    static constexpr engine::ContextValue<int, int> unlockedWorld{-1};
    static constexpr engine::ContextValue<int, int> unlockedSubWord{
        -1};  // sic: the field's established name
    static constexpr engine::ContextValue<int, int> unlockedLevel{-1};

    // Back to the values of a fresh process (tests, tools).
    static void Reset();
};
