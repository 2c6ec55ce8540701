#pragma once
// One sub-world entry on the world map. Its world is the position of its
// page among the pages, its sub-world its own position on the page. Against
// the unlocked position it is locked ("0/" + n, half alpha, the locked play
// icon, not pressable), in progress (unlocked level + "/" + n) or done
// (n + "/" + n). Pressing it opens that sub-world's level select.

#include <string>

#include "engine/Behaviour.h"

namespace engine {
class Button;
class Graphic;
class Node;
class Text;
}  // namespace engine

class WorldItem : public engine::Behaviour {
public:
    static constexpr float kLockedAlpha = 0.5f;
    static constexpr int kLevelSelectScreen = 2;

    enum class Status { Locked, InProgress, Done };

    engine::Graphic* itemName = nullptr;
    engine::Text* itemNumber = nullptr;
    engine::Graphic* itemNumberBack = nullptr;
    engine::Node* play = nullptr;
    engine::Button* button = nullptr;
    engine::Node* playUnactive = nullptr;
    engine::Text* processText = nullptr;
    engine::Text* subWorldName = nullptr;
    int world = 0, subWorld = 0;

    void Start() override;
    void OnButtonClick();

    // (world, subWorld) against the unlocked (world, sub-world).
    static Status StatusOf(int world, int subWorld);
    static std::string ProgressText(int world, int subWorld);
};
