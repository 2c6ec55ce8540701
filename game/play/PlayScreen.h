#pragma once
// Builds the play screen under `root` for the level at GameState's current
// position: background, top bar (pause, level title, star balance), the
// board, the praise banner, the word preview, the wheel with its chain, the
// shuffle, hint and bonus-word buttons, the bonus-word collector, the
// templates and fly layer, the dialog stack with the general and puzzle
// dialogs, the dimming overlay and the toast. The level itself is loaded
// when the screen starts (first frame). Its signature is a scene builder.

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

    static void Build(engine::Engine& engine, engine::Node* root);
};
