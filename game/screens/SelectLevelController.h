#pragma once
// The level select of one sub-world: one level button per level of the
// current sub-world, laid out in a grid in `scrollContent`. When this is
// the unlocked sub-world the unlocked level's button is scrolled into view
// at the end of the first frame. During the first run the first button
// carries the finger until the screen has been left once ("isShowed_level").

#include "game/screens/BaseController.h"

class LevelButton;

class SelectLevelController : public BaseController {
public:
    static constexpr const char* kShowedKey = "isShowed_level";
    static constexpr int kColumns = 4;
    static constexpr float kCellWidth = 248, kCellHeight = 300;

    SelectLevelController() { sceneName = "LevelSelect"; }

    // Buttons to a row of the grid (more on a landscape screen).
    int columns = kColumns;
    engine::Node* mainUI = nullptr;
    engine::Node* scrollContent = nullptr;
    // The viewport over the content.
    engine::Node* scrollRect = nullptr;
    // The finger template (inactive); the first button gets a copy.
    std::function<engine::Node*(engine::Node* parent)> finger;
    engine::Node* fingerCopy = nullptr;

    void Start() override;
    void Update() override;
    // 0 until the first frame has scrolled to the open level.
    double IdleTime() const override;
    void OnDisable() override;

    // The content's vertical offset that brings `button` into view.
    float ScrollOffsetFor(const engine::Node* button) const;

private:
    bool scrolled_ = false;
};
