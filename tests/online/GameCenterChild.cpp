// Helper program for the kill test: starts the game-center client on the
// settings file argv[1] with the service address argv[2] but no web client
// (so nothing can be reported), adds a login and a valid-day record, prints
// "sid=<session id>" and waits to be killed.

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "tests/online/OnlineTestSupport.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    engine::Engine e;
    engine::SettingsStore store{std::filesystem::path(argv[1])};
    store.Load();
    engine::PlayerPrefs::Bind(&store);
    engine::PlayerPrefs::SetString(VelaPlugin::VelaGameCenter::PREF_BASE_URL, argv[2]);
    VelaPlugin::VelaGameCenter::Init(std::make_shared<online_test::TestGameConfig>());
    VelaPlugin::VelaGameCenter::SetAccount("kill-uid", "Kim");
    VelaPlugin::VelaGameCenter::SetTodayValid();
    std::cout << "sid=" << VelaPlugin::VelaGameCenter::SessionID() << std::endl;
    for (;;) {
        e.Tick(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}
