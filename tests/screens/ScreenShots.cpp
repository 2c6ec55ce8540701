// Renders the menu screens to PNG files: the home screen on a first run,
// a world map page with done, in-progress and locked sub-worlds, the level
// select of that sub-world with solved, current and locked levels, a later
// world's page, and the play screen reached through the flow; then, booted
// through the start screen on a tall phone, the start screen and the
// settings dialog.
// Usage: screens_screenshots [OUTPUT_DIR] (default: the current directory).

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "game/screens/SnapScroll.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/screens/ScreenFlow.h"
#include "tests/support/Screenshot.h"

namespace {

using testing_support::Screenshot;

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(dir);
    engine::SettingsStore store;
    screens_test::ScreenFlow flow(store);
    platform::SoftwareRenderer renderer(1080, 1920);
    auto open = [&](int screen) {
        flow.Open(screen);
        flow.engine().SetTextMeasurer(&renderer);
        flow.harness().Run(0.5);
    };

    Prefs::unlockedWorld(0);
    Prefs::unlockedSubWorld(2);
    Prefs::unlockedLevel(7);
    open(Scenes::kHome);
    bool ok = Screenshot(flow.engine(), renderer, dir, "home");
    open(1);
    ok = Screenshot(flow.engine(), renderer, dir, "world_map") && ok;

    GameState::currentWorld = 0;
    GameState::currentSubWorld = 2;
    open(2);
    ok = Screenshot(flow.engine(), renderer, dir, "level_select") && ok;

    // A later world, turned to through the page arrow.
    GameState::Reset();
    Prefs::unlockedWorld(3);
    Prefs::unlockedSubWorld(1);
    Prefs::unlockedLevel(4);
    open(1);
    flow.Tap("NextPage");
    flow.harness().Run(0.5);
    ok = Screenshot(flow.engine(), renderer, dir, "world_map_next") && ok;
    GameState::currentWorld = 3;
    GameState::currentSubWorld = 1;
    open(2);
    ok = Screenshot(flow.engine(), renderer, dir, "level_select_world4") && ok;

    // The start screen, and the settings dialog of a booted game with its
    // version row, on a tall phone.
    GameState::Reset();
    platform::SoftwareRenderer tall(1080, 2520);
    flow.Boot({}, {1080, 2520});
    flow.engine().SetTextMeasurer(&tall);
    ok = Screenshot(flow.engine(), tall, dir, "start_tall") && ok;
    ok = flow.WaitForHome() && ok;
    DialogController::instance->ShowDialog(DialogType::Settings);
    flow.harness().Run(0.5);
    ok = Screenshot(flow.engine(), tall, dir, "settings_tall") && ok;
    return ok ? 0 : 1;
}
