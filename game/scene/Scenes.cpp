/*
 * Wraps screen builders in a fitted canvas and registers them. The closure from Fitted runs when
 * the scene is built: it creates the canvas, settles the frame, runs the inner builder in the
 * layout node and fits again.
 */
#include "game/scene/Scenes.h"

#include <utility>

#include "engine/Node.h"
#include "game/play/PlayScreen.h"
#include "game/scene/Theme.h"
#include "game/screens/HomeScreen.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/WorldMapScreen.h"
#include "ui/fit/ScreenFit.h"

namespace Scenes {

engine::Engine::SceneBuilder Fitted(engine::Engine::SceneBuilder inner, bool landscape) {
    return [inner = std::move(inner), landscape](engine::Engine& engine, engine::Node* root) {
        // Until a screen paints them (ScreenKit::Sky), the edges take the
        // first world's deep tone rather than black.
        UI::ScreenFit* fit = UI::ScreenFit::Create(root, kCanvasName, Theme::kSkyBottom);
        const engine::Vec2 screen = engine.screenSize();
        // The comparison is strict: 1600x900 gets the landscape frame, while a square 1000x1000
        // keeps the portrait one.
        if (landscape && screen.x > screen.y) {
            fit->referenceResolution = kLandscapeReference;
            fit->Tall = {4, 3};
            fit->Wide = {21, 9};
            // Fits before the inner builder runs, because builders such as HomeScreen::Build
            // choose positions from their root's size.
            fit->Refit();
        }
        if (inner) inner(engine, fit->Layout);
        fit->Refit();
    };
}

void Register(engine::Engine& engine, engine::Engine::SceneBuilder menu) {
    // The order gives the indices above.
    engine.RegisterScene(kMenuName, Fitted(std::move(menu)));
    engine.RegisterScene(kWorldMapName, Fitted(WorldMapScreen::Build, true));
    engine.RegisterScene(kLevelSelectName, Fitted(LevelSelectScreen::Build, true));
    engine.RegisterScene(kPlayName, Fitted(PlayScreen::Build, true));
    engine.RegisterScene(kHomeName, Fitted(HomeScreen::Build, true));
}

UI::ScreenFit* CurrentFit(const engine::Engine& engine) {
    // Looks only at direct children, which is where Fitted puts the canvas.
    for (const auto& child : engine.root()->children())
        if (auto* fit = child->GetComponent<UI::ScreenFit>()) return fit;
    return nullptr;
}

}  // namespace Scenes
