#pragma once
// One level on the level select: its number, a mini wheel of the level's
// letters in the same saved arrangement as the play wheel (made with the
// same seeded shuffle on first sight), and a look by status against the
// unlocked position: solved, current, or locked (not pressable). A level
// whose record is missing shows no mini wheel.

#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "game/level/GameLevel.h"

namespace engine {
class Button;
class Shape;
class Text;
}  // namespace engine

class LevelButton : public engine::Behaviour {
public:
    static constexpr float RADIUS = 40;
    static constexpr int kTiltMin = -15;
    static constexpr int kTiltMax = 14;
    static constexpr int kPlayScreen = 3;

    enum class Status { Solved, Current, Locked };
    // Colours of one look: the face, the number, the mini wheel's letters,
    // the ring around the face (clear for none) and the wheel's disc.
    struct Look {
        engine::Color face;
        engine::Color text;
        engine::Color letters;
        engine::Color ring;
        engine::Color disc;
    };

    engine::Text* levelText = nullptr;
    int world = 0, subWorld = 0, level = 0;
    engine::Node* centerPoint = nullptr;
    engine::Shape* background = nullptr;
    engine::Shape* ring = nullptr;
    engine::Shape* disc = nullptr;
    engine::Button* button = nullptr;
    Look solvedSprite{engine::Color::Hex(0xF2994A),
                      {1, 1, 1, 1},
                      engine::Color::Hex(0x24324A),
                      {1, 1, 1, 0},
                      {1, 1, 1, 0.55f}};
    Look currentSprite{{1, 1, 1, 1},
                       engine::Color::Hex(0xD9782C),
                       engine::Color::Hex(0x24324A),
                       engine::Color::Hex(0xF2994A),
                       {0.95f, 0.6f, 0.29f, 0.2f}};
    Look lockedSprite{{1, 1, 1, 0.45f},
                      engine::Color::Hex(0x7F8BA0),
                      {0.14f, 0.2f, 0.29f, 0.45f},
                      {1, 1, 1, 0},
                      {1, 1, 1, 0.55f}};
    std::vector<engine::Vec3> letterLocalPositions;
    std::vector<engine::Text*> letterTexts;
    std::optional<GameLevel> gameLevel;

    void Start() override;
    // Builds the mini wheel of `gameLevel`.
    void Load();
    void OnButtonClick();

    // (world, subWorld, level) against the unlocked position, compared in
    // that order.
    static Status StatusOf(int world, int subWorld, int level);
};
