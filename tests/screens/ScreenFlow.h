#pragma once
// The game's four screens on a headless harness, registered at their
// indices as the program does, over a settings store that outlives the
// harness. Helpers find nodes and tap them where they are drawn.

#include <memory>
#include <string>

#include "engine/SettingsStore.h"
#include "tests/support/Harness.h"

namespace engine {
class Node;
}

namespace screens_test {

class ScreenFlow {
public:
    // Binds `store`, points the game data at the project's assets and
    // resets the process-wide position.
    explicit ScreenFlow(engine::SettingsStore& store);
    ~ScreenFlow();

    // A fresh process that opens screen `index` (and runs two frames).
    void Open(int index = 0);
    testing_support::Harness& harness() { return *harness_; }
    engine::Engine& engine() { return harness_->engine(); }
    int screen() { return engine().activeSceneIndex(); }

    // The first node under the scene root with this name (or path); throws
    // when there is none.
    engine::Node* Find(const std::string& path);
    // Centre of a rectangle node in reference space.
    static engine::Vec2 CenterOf(const engine::Node* node);
    void Tap(const std::string& path);
    void Tap(const engine::Node* node);

private:
    engine::SettingsStore& store_;
    std::unique_ptr<testing_support::Harness> harness_;
};

}  // namespace screens_test
