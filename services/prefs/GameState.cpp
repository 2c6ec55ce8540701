#include "services/prefs/GameState.h"

int GameState::currentWorld = 0;
int GameState::currentSubWorld = 0;
int GameState::currentLevel = 0;
std::string GameState::currentSubWorldName = "Subworld name";
int GameState::unlockedWorld = -1;
int GameState::unlockedSubWord = -1;
int GameState::unlockedLevel = -1;

void GameState::Reset() {
    currentWorld = 0;
    currentSubWorld = 0;
    currentLevel = 0;
    currentSubWorldName = "Subworld name";
    unlockedWorld = -1;
    unlockedSubWord = -1;
    unlockedLevel = -1;
}
