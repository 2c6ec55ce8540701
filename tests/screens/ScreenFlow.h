#pragma once
// The game's screens on a headless harness, registered at their indices as
// the program registers them (game/scene/Scenes.h, every screen fitted to
// the screen), over a settings store that outlives the harness. Helpers
// find nodes and tap them where they are drawn.
//
// The start screen (scene 0) is a placeholder unless Boot() opens the real
// one (UI::ModMenu), which boots the client on the desktop plug-in with a
// data directory of its own.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/SettingsStore.h"
#include "game/scene/Scenes.h"
#include "tests/support/Harness.h"
#include "tests/support/ScratchDir.h"

namespace engine {
class Node;
}
namespace VelaPlugin::Desktop {
class DesktopPlatform;
}

namespace screens_test {

class ScreenFlow {
public:
    // Binds `store`, points the game data at the project's assets and
    // resets the process-wide position.
    explicit ScreenFlow(engine::SettingsStore& store);
    ~ScreenFlow();

    // A fresh process that opens screen `index` (and runs two frames) on a
    // screen of `screen` pixels.
    void Open(int index = Scenes::kHome, engine::Vec2 screen = engine::Engine::kReferenceSize);
    // A fresh process that opens the real start screen: the desktop
    // plug-in is installed (settings: `pluginSettings` when given, else
    // the packaged ones), the client, bridge, updater and start-screen state
    // of any earlier run are forgotten, and the data directory is a fresh
    // temporary folder. Runs two frames, like Open.
    void Boot(const std::filesystem::path& pluginSettings = {},
              engine::Vec2 screen = engine::Engine::kReferenceSize);
    // Runs frames until the home screen is on show and the fade is over
    // (at most `seconds`); false when it did not get there.
    bool WaitForHome(double seconds = 5);

    testing_support::Harness& harness() { return *harness_; }
    engine::Engine& engine() { return harness_->engine(); }
    int screen() { return engine().activeSceneIndex(); }
    // The data directory Boot made (empty before).
    std::filesystem::path dataDir() const {
        return dataDir_ ? dataDir_->Path() : std::filesystem::path();
    }
    // The desktop platform Boot installed (null before).
    VelaPlugin::Desktop::DesktopPlatform* platform() const { return platform_.get(); }

    // The first node under the scene root with this name (or path); throws
    // when there is none.
    engine::Node* Find(const std::string& path);
    // Centre of a rectangle node in screen space.
    static engine::Vec2 CenterOf(const engine::Node* node);
    void Tap(const std::string& path);
    void Tap(const engine::Node* node);

private:
    void Start(int index, engine::Vec2 screen, bool realMenu);
    void ForgetProcess();

    engine::SettingsStore& store_;
    std::unique_ptr<testing_support::Harness> harness_;
    std::unique_ptr<testing_support::ScratchDir> dataDir_;
    std::shared_ptr<VelaPlugin::Desktop::DesktopPlatform> platform_;
};

}  // namespace screens_test
