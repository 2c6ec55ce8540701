#pragma once
// LoopbackFixture: the reference service in-process on free loopback ports
// with its database in a temporary folder, libcurl as the web client, and a
// settings store file of its own; the game-center client points at it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/PlayerPrefs.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "platform/net/CurlWebClient.h"
#include "server/ServiceApp.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace online_test {

class LoopbackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StartService();
        store = std::make_unique<engine::SettingsStore>(dir / "settings.txt");
        engine::PlayerPrefs::Bind(store.get());
        engine::WebClient::SetCurrent(&web);
        engine::PlayerPrefs::SetString(VelaPlugin::VelaGameCenter::PREF_BASE_URL,
                                       service->BaseUrl());
        VelaPlugin::VelaGameCenter::ResetForTests();
    }
    void TearDown() override {
        VelaPlugin::VelaGameCenter::ResetForTests();
        h.Step();
        engine::WebClient::SetCurrent(nullptr);
        engine::PlayerPrefs::Bind(nullptr);
        service.reset();
    }
    // (Re)starts the service on `port` (0 = a free one) over the same file.
    void StartService(int port = 0) {
        wcserver::ServiceOptions opt;
        opt.db = dir / "service.db";
        opt.httpPort = port;
        service = std::make_unique<wcserver::ServiceApp>(opt);
        service->Start();
    }
    bool Run(const std::function<bool()>& done, double seconds = 10) {
        return RunUntil(h, &web, done, seconds);
    }

    testing_support::ScratchDir scratch{"wc-online"};
    const std::filesystem::path& dir = scratch.Path();
    std::unique_ptr<wcserver::ServiceApp> service;
    std::unique_ptr<engine::SettingsStore> store;
    platform::net::CurlWebClient web;
    testing_support::Harness h;
    std::shared_ptr<TestGameConfig> config = std::make_shared<TestGameConfig>();
};

}  // namespace online_test
