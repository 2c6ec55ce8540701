#pragma once
// The world map's controller: a paging strip of world pages as wide as the
// screen area times the page count, pages one screen width apart. It opens
// on the page of the unlocked world; during the first run the finger shows
// until the screen has been left once ("isShowed_world").

#include "game/screens/BaseController.h"

class SnapScroll;

class WorldController : public BaseController {
public:
    static constexpr const char* kShowedKey = "isShowed_world";

    WorldController() { sceneName = "WorldMap"; }

    engine::Node* finger = nullptr;
    engine::Node* mainUI = nullptr;
    engine::Node* scrollContent = nullptr;
    SnapScroll* snapScroll = nullptr;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void LayOut();
};
