#pragma once
// Shared pieces of the login tests: a client whose modules are the native
// bridge and the login module (the bridge answered by a scripted plug-in),
// the framework's screen stack (UI::ModMenu, kept from booting a client of
// its own) with its tips layer, and small probes of the tips and screens.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/login/LoginModule.h"
#include "client/login/TarnPassLogin.h"
#include "client/login/TarnPassUI.h"
#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "game/startmenu/ModMenu.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/Harness.h"
#include "ui/tips/CommonTip.h"
#include "ui/tips/QRCodeDialog.h"
#include "ui/tips/WaitTip.h"

namespace login_test {

using VelaPlugin::Client;
using VelaPlugin::LoginModule;
using VelaPlugin::TarnPassLogin;
using VelaPlugin::TarnPassUI;
using JObjectPtr = VelaPlugin::Data::Json::JObjectPtr;

constexpr const char* kAppID = "wordconnect";
constexpr const char* kDevice = "device-1";

// Native bridge (1st) and login module (the real client's 5th) only.
struct LoginClient : Client {
    std::shared_ptr<LoginModule> login;
    void CreateModules() override {
        Native = std::make_shared<VelaPlugin::NativeModule>();
        AddModule(Native);
        login = std::make_shared<LoginModule>();
        AddModule(login);
    }
};

// Everything a login test needs around the module, set up on `h`'s engine.
class LoginRig {
public:
    void SetUp(testing_support::Harness& harness) {
        h = &harness;
        engine::Log::SetStderr(false);
        testing_support::UseProjectAssets();
        engine::Resources::SetDataDir(data.Path());
        VelaPlugin::VelaGameCenter::ResetForTests();
        VelaPlugin::NativeModule::ResetForTests();
        TarnPassLogin::ResetForTests();
        platform = std::make_shared<client_test::ScriptedPlatform>();
        platform->plugin->strings["getDeviceID"] = kDevice;
        VelaPlugin::NativePlatform::Install(platform);
        // The main stack of framework screens, without its start-up: the
        // test's own client stands in for the one it would boot.
        UI::ModMenu::CreateLayer(harness.engine());
        UI::ModMenu::Ins->SetEnabled(false);
    }
    void TearDown() {
        VelaPlugin::VelaGameCenter::ResetForTests();
        VelaPlugin::NativeModule::ResetForTests();
        TarnPassLogin::ResetForTests();
        VelaPlugin::NativePlatform::Install(nullptr);
        engine::Resources::SetDataDir({});
        engine::Log::SetStderr(true);
    }

    // A client, initialised; the plug-in's init answer is `initAnswer`.
    // `configure` may change the configuration before the modules start
    // (build and server settings: TVMode, Log, SupportQRCode).
    LoginClient* Boot(const std::string& initAnswer,
                      const std::function<void(VelaPlugin::ClientConfig&)>& configure = {}) {
        auto* node = h->engine().CreateNode("Client");
        h->engine().DontDestroyOnLoad(node);
        auto* c = node->AddComponent<LoginClient>();
        Client::Ins = c;
        if (configure) configure(*c->Config);
        booted = false;
        c->Init([this] { booted = true; });
        platform->plugin->proxy->onCallback(platform->plugin->InitId(), initAnswer);
        return c;
    }
    // A client using the account service with application id kAppID.
    LoginClient* BootTarn(const std::function<void(VelaPlugin::ClientConfig&)>& configure = {}) {
        return Boot(R"({"Config":{"UseTarn":true,"TarnAppID":"wordconnect"}})", configure);
    }

    int Calls(const std::string& method) const { return platform->plugin->Count(method); }
    std::string LastStringArg(const std::string& method) const {
        const auto* r = platform->plugin->Last(method);
        return r ? std::get<std::string>(r->args.at(0)) : "";
    }

    testing_support::Harness* h = nullptr;
    testing_support::ScratchDir data;
    std::shared_ptr<client_test::ScriptedPlatform> platform;
    bool booted = false;
};

// The tip's text, or "" when none was shown.
inline std::string Tip() {
    return CommonTip::instance ? CommonTip::instance->CurrentText() : "";
}

// The centre of `node`'s rectangle in reference space.
inline engine::Vec2 Center(const engine::Node* node) {
    engine::RectF r = node->Rect();
    return node->WorldTransform().Apply({r.x + r.w / 2, r.y + r.h / 2});
}

// A login callback that counts its calls and keeps the last answer.
struct Answers {
    int calls = 0;
    JObjectPtr last;
    TarnPassLogin::Handler Handler() {
        return [this](JObjectPtr r) {
            ++calls;
            last = std::move(r);
        };
    }
};

}  // namespace login_test
