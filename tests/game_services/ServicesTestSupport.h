#pragma once
// Shared pieces of the game-services tests: a client booted over the
// scripted native platform (the test answers the plug-in's callbacks), a
// clean event hub and sound switch, and helpers to find and answer ad
// requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/Client.h"
#include "client/events/EventCenter.h"
#include "engine/Node.h"
#include "services/prefs/GameState.h"
#include "tests/client/ClientTestSupport.h"

namespace services_test {

class ServicesFixture : public client_test::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        EventCenter::Clear();
        GameState::Reset();
        platform = InstallScripted();
    }
    void TearDown() override {
        // Everything that talks to the bridge goes before the platform does.
        for (engine::Node* n : owned)
            harness.engine().Destroy(n);
        harness.Step();
        if (client) harness.engine().Destroy(client->node());
        harness.Step();
        client = nullptr;
        EventCenter::Clear();
        ClientFixture::TearDown();
    }

    // Creates the client and answers the plug-in's init: the modules are
    // then initialised (Client::IsInited()).
    void Boot() {
        client = VelaPlugin::Client::Create();
        client->Init({});
        plugin().proxy->onCallback(plugin().InitId(), "{}");
        ASSERT_TRUE(VelaPlugin::Client::IsInited());
    }
    // A node of the scene that the fixture destroys before the platform.
    engine::Node* Node(const std::string& name) {
        engine::Node* n = harness.root()->AddChild(name);
        owned.push_back(n);
        return n;
    }

    // Destroys one of those nodes now (end of a frame).
    void Drop(engine::Node* n) {
        std::erase(owned, n);
        harness.engine().Destroy(n);
        harness.Step();
    }

    client_test::ScriptedPlugin& plugin() { return *platform->plugin; }
    int Count(const std::string& method) const { return platform->plugin->Count(method); }
    // The placement of the last call of an ad method ("" when none).
    std::string Placement(const std::string& method) const {
        auto* r = platform->plugin->Last(method);
        return r ? std::get<std::string>(r->args.at(0)) : "";
    }
    // Answers the start (index 1) or finish (index 2) callback of the last
    // call of `method`.
    void Answer(const std::string& method, int which, const std::string& content = "{}") {
        auto* r = platform->plugin->Last(method);
        ASSERT_NE(r, nullptr) << method;
        plugin().proxy->onCallback(std::get<int32_t>(r->args.at(static_cast<size_t>(which))),
                                   content);
    }
    void Start(const std::string& method) { Answer(method, 1); }
    void Finish(const std::string& method, const std::string& content = "{}") {
        Answer(method, 2, content);
    }

    std::shared_ptr<client_test::ScriptedPlatform> platform;
    VelaPlugin::Client* client = nullptr;
    std::vector<engine::Node*> owned;
};

}  // namespace services_test
