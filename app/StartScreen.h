#pragma once
// The screen the program opens on until the full home screen, world map and
// level select exist: the title, the player's progress and a Play button
// that continues at the furthest level reached. It stands in for those
// three screens, so the pause menu and the win dialog can lead back to it.

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace app {

void BuildStartScreen(engine::Engine& engine, engine::Node* root);

}  // namespace app
