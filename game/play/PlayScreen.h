#pragma once
// Builds the play screen under `root` for the level at GameState's current
// position: background, top bar (pause, level title, star balance), the
// board, the praise banner, the word preview, the wheel with its chain, the
// shuffle, hint and bonus-word buttons, the bonus-word collector, the
// templates and fly layer, the dialog stack with the general and puzzle
// dialogs, the dimming overlay and the toast. The level itself is loaded
// when the screen starts (first frame). Its signature is a scene builder.

#include "engine/Math.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

class PlayScreen {
public:
    PlayScreen() = delete;

    // Where the pieces sit, in reference units from the lower-left corner
    // (top-bar items from the top edge).
    static constexpr float kWheelX = 540, kWheelY = 560;
    static constexpr float kWheelScale = 2.6f;  // wheel-centre units to reference units
    static constexpr float kDiscRadius = 350;
    static constexpr float kPreviewY = 995;
    // The message band ("Already found", "Not enough stars") lies between
    // the preview and the board, so a message hides neither the board nor
    // the wheel whatever the board's size.
    static constexpr float kMessageY = 1105, kMessageHeight = 76;
    static constexpr float kBoardBottom = 1150, kBoardTop = 175, kBoardSide = 30;
    // Toasts (return rewards) show in the top bar, clear of the board.
    static constexpr float kToastFromTop = 90;

    // Where the pieces of the play screen sit in one layout: the portrait
    // one above (1080x1920), or the landscape one (1920x1080) with the board
    // on the left and the wheel, larger, on the right.
    struct Spots {
        bool landscape;
        engine::Vec2 wheel;
        float wheelScale, discRadius;
        engine::Vec2 preview, message;
        float titleX, starX;
        engine::Vec2 shuffle, hint, video, bonus, loadError;
        engine::Vec2 boardCenter, boardSize;  // landscape only
    };
    static constexpr Spots kPortrait{false,
                                     {kWheelX, kWheelY},
                                     kWheelScale,
                                     kDiscRadius,
                                     {540, kPreviewY},
                                     {540, kMessageY},
                                     540,
                                     900,
                                     {100, 900},
                                     {980, 240},
                                     {980, 900},
                                     {100, 240},
                                     {540, 960},
                                     {},
                                     {}};
    // Wheel letters at 3.7 reference units per wheel unit (2.6 in portrait)
    // on a screen that shows the layout 1:1 at 1920x1080, where the portrait
    // layout shows at 1080/1920: 3.7 / (2.6 * 0.5625) = 2.53 times larger.
    static constexpr Spots kLandscape{true,        {1440, 470}, 3.7f,        458,
                                      {1400, 995}, {1400, 995}, 490,         1790,
                                      {1070, 860}, {1810, 80},  {1810, 860}, {1070, 80},
                                      {960, 540},  {490, 490},  {940, 900}};
    // The landscape spots when the layout frame is wider than tall.
    static const Spots& SpotsFor(engine::Vec2 layoutSize) {
        return layoutSize.x > layoutSize.y ? kLandscape : kPortrait;
    }

    static void Build(engine::Engine& engine, engine::Node* root);
};
