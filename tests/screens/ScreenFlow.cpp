/*
 * Drives the game's screens in tests, inside a harness that owns the engine. Open and Boot both
 * end in Start, which replaces the harness, registers the scenes, loads one and steps it until it
 * has started; Find and Tap then work on that screen. Open puts an empty scene in place of the
 * start menu and keeps the process-wide state, while Boot clears that state, installs the desktop
 * platform and starts from the real menu. Node pointers from Find belong to the current harness
 * and end with the next Open or Boot.
 */
#include "tests/screens/ScreenFlow.h"

#include <stdexcept>

#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/NativePlatform.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "game/screens/ScreenFader.h"
#include "game/startmenu/ModMenu.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "platform/desktop/DesktopPlatform.h"
#include "services/prefs/GameState.h"

namespace screens_test {

// The store is borrowed and must outlive this object, as PlayerPrefs points to it until the
// destructor unbinds it.
ScreenFlow::ScreenFlow(engine::SettingsStore& store) : store_(store) {
    engine::PlayerPrefs::Bind(&store_);
    testing_support::UseProjectAssets();
    GameState::Reset();
}

ScreenFlow::~ScreenFlow() {
    // The screens go first, while the platform and the preferences they may still use exist; the
    // store is unbound only after both are gone.
    harness_.reset();
    ForgetProcess();
    engine::PlayerPrefs::Bind(nullptr);
    if (dataDir_) {
        engine::Resources::SetDataDir({});
        dataDir_.reset();
    }
}

void ScreenFlow::ForgetProcess() {
    VelaPlugin::VelaGameCenter::ResetForTests();
    VelaPlugin::NativeModule::ResetForTests();
    // Uninstalled before platform_ is freed, so the global pointer never refers to a destroyed
    // platform.
    VelaPlugin::NativePlatform::Install(nullptr);
    platform_.reset();
    UI::ModMenu::ResetForTests();
}

void ScreenFlow::Open(int index, engine::Vec2 screen) {
    Start(index, screen, false);
}

void ScreenFlow::Boot(const std::filesystem::path& pluginSettings, engine::Vec2 screen) {
    harness_.reset();
    ForgetProcess();
    // Kept across several boots, so files written in one are found by the next, as after a restart
    // of the game.
    if (!dataDir_) dataDir_ = std::make_unique<testing_support::ScratchDir>("wc-flow");
    engine::Resources::SetDataDir(dataDir_->Path());
    VelaPlugin::Desktop::DesktopPlugin::Options options;
    options.settingsFile = pluginSettings;
    // In place before Start, because the menu is built and stepped there.
    platform_ = VelaPlugin::Desktop::DesktopPlatform::Install(options);
    Start(Scenes::kMenu, screen, true);
}

void ScreenFlow::Start(int index, engine::Vec2 screen, bool realMenu) {
    // Assigning alone would build the new harness before destroying the old one, and two engines
    // would exist at once.
    harness_.reset();
    harness_ = std::make_unique<testing_support::Harness>(screen);
    engine::Engine& e = harness_->engine();
    Scenes::Register(e, realMenu
                            ? engine::Engine::SceneBuilder(UI::ModMenu::Build)
                            : engine::Engine::SceneBuilder([](engine::Engine&, engine::Node*) {}));
    e.LoadScene(index);
    harness_->Step(2);
}

// Steps frame by frame until home shows and the fader no longer blocks, so a tap right afterwards
// gets through. The time is rounded down to whole frames; less than one frame gives false without
// a look.
bool ScreenFlow::WaitForHome(double seconds) {
    const int frames = static_cast<int>(seconds / testing_support::Harness::kFrame);
    for (int i = 0; i < frames; ++i) {
        if (screen() == Scenes::kHome && ScreenFader::instance &&
            !ScreenFader::instance->blocking())
            return true;
        harness_->Step();
    }
    return false;
}

// Never returns null: a missing node throws with its path, so callers can use the result directly.
engine::Node* ScreenFlow::Find(const std::string& path) {
    engine::Node* n = harness_->root()->Find(path);
    if (!n) throw std::runtime_error("no node " + path);
    return n;
}

engine::Vec2 ScreenFlow::CenterOf(const engine::Node* node) {
    return node->WorldTransform().Apply(node->Rect().Center());
}

void ScreenFlow::Tap(const std::string& path) {
    Tap(Find(path));
}

// Only a point reaches the harness, not the node, so the tap is subject to whatever covers or
// blocks that spot, as a finger would be.
void ScreenFlow::Tap(const engine::Node* node) {
    harness_->Tap(CenterOf(node));
}

}  // namespace screens_test
