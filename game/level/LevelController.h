#pragma once
// The level number the background picker reads ("current_level", default 1).

class LevelController {
public:
    LevelController() = delete;
    static int GetCurrentLevel();
    static void SetCurrentLevel(int level);
};
