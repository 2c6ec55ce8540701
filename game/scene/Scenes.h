#pragma once
// The game's scenes, by index and name, and the one place that registers
// them. Scene 0 is the start screen ("Menu", UI::ModMenu), which boots the
// client and then moves on to the home screen; the world map, the level
// select and the play screen keep the indices 1, 2 and 3 that the
// navigation buttons use; the home screen comes last.
//
// Every scene is registered through Fitted: its builder runs inside a
// fitted root (UI::ScreenFit with filler edges and a safe panel) and gets
// the layout frame of the 1080x1920 reference size as its root, or of
// 1920x1080 for the home screen, the world map, the level select and the
// play screen on a screen wider than tall.

#include <string>

#include "engine/Engine.h"

namespace UI {
class ScreenFit;
}

namespace Scenes {

constexpr int kMenu = 0;
constexpr int kWorldMap = 1;
constexpr int kLevelSelect = 2;
constexpr int kPlay = 3;
constexpr int kHome = 4;

constexpr const char* kMenuName = "Menu";
constexpr const char* kWorldMapName = "WorldMap";
constexpr const char* kLevelSelectName = "LevelSelect";
constexpr const char* kPlayName = "Play";
constexpr const char* kHomeName = "Home";

// The layout frame of screens built for a landscape screen.
constexpr engine::Vec2 kLandscapeReference{1920, 1080};

// Name of the fitted root (the canvas) of every screen.
constexpr const char* kCanvasName = "ScreenCanvas";

// A builder that makes the fitted root under the scene root, runs `inner`
// with the root's layout frame, then fits once more so that the layers the
// screen made cover the whole panel from the first frame on.
// With `landscape`, a screen wider than tall gets a 1920x1080 layout frame
// instead (fitted between 21:9 and 4:3), which the builder lays out side by
// side; the choice is made when the screen is built.
engine::Engine::SceneBuilder Fitted(engine::Engine::SceneBuilder inner, bool landscape = false);

// Registers the five scenes at their indices; `menu` builds the start
// screen (the app passes UI::ModMenu::Build; tests may pass another).
void Register(engine::Engine& engine, engine::Engine::SceneBuilder menu);

// The fitted root of the scene on show (null when the scene has none).
UI::ScreenFit* CurrentFit(const engine::Engine& engine);

}  // namespace Scenes
