#include "tests/screens/ScreenFlow.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "game/GameState.h"
#include "game/play/PlayScreen.h"
#include "game/screens/HomeScreen.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/WorldMapScreen.h"

namespace screens_test {

ScreenFlow::ScreenFlow(engine::SettingsStore& store) : store_(store) {
    engine::PlayerPrefs::Bind(&store_);
    testing_support::UseProjectAssets();
    GameState::Reset();
}

ScreenFlow::~ScreenFlow() {
    harness_.reset();
    engine::PlayerPrefs::Bind(nullptr);
}

void ScreenFlow::Open(int index) {
    harness_.reset();
    harness_ = std::make_unique<testing_support::Harness>();
    engine::Engine& e = harness_->engine();
    e.RegisterScene("Home", HomeScreen::Build);
    e.RegisterScene("WorldMap", WorldMapScreen::Build);
    e.RegisterScene("LevelSelect", LevelSelectScreen::Build);
    e.RegisterScene("Play", PlayScreen::Build);
    e.LoadScene(index);
    harness_->Step(2);
}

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

void ScreenFlow::Tap(const engine::Node* node) {
    harness_->Tap(CenterOf(node));
}

}  // namespace screens_test
