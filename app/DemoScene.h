#pragma once
// A demonstration scene of the engine: texts (Latin and CJK), shapes, a
// chain line, tweens and an animator, shown until the game screens exist.

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace app {

void BuildDemoScene(engine::Engine& engine, engine::Node* root);

}  // namespace app
