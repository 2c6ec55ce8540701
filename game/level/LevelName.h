#pragma once
// How the game names levels and sub-worlds to the player. Levels are counted
// once through the whole game, from 1 ("Level 57"); the addresses of world,
// sub-world and level stay inside the code. Every sub-world has a name of
// its own within its world's theme.

#include <string>

class LevelName {
public:
    LevelName() = delete;

    // The level's number counted through the whole game, from 1; a position
    // past the last level counts on from the total.
    static int Number(int world, int subWorld, int level);
    // Levels in the whole game.
    static int Total();
    // "Level " + Number: the one title of a level on every screen.
    static std::string Title(int world, int subWorld, int level);
    // The sub-world's own name; indices outside the table are clamped.
    static std::string SubWorld(int world, int subWorld);
};
