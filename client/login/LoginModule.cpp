/*
 * Sends start-up, login and the user centre either to the account service or to the device
 * plug-in, asking the configuration again on each call; logout goes to the plug-in in both cases.
 */
#include "client/login/LoginModule.h"

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/core/Defines.h"
#include "client/login/TarnPassLogin.h"
#include "client/login/TarnPassUI.h"
#include "client/native/NativeModule.h"

namespace VelaPlugin {

using Data::Json::JObject;

namespace {

// Null without a client or configuration, which UseTarn reads as false. Code behind a true UseTarn
// may therefore use Config() unchecked.
const ClientConfig* Config() {
    return Client::Ins && Client::Ins->Config ? Client::Ins->Config.get() : nullptr;
}

bool UseTarn() {
    const ClientConfig* c = Config();
    return c && c->UseTarn;
}

NativeModule* Native() {
    return Client::Ins ? Client::Ins->Native.get() : nullptr;
}

}  // namespace

LoginModule::~LoginModule() = default;

void LoginModule::Init(Callback cb) {
    NativeModule* native = Native();
    if (native && native->Delegate())
        native->RegisterEvent(Defines::LogoutEvent, [](JObjectPtr) {});
    LoginData = native ? native->InitLoginData() : nullptr;
    if (!UseTarn()) {
        if (cb) cb();
        return;
    }
    TarnPassLogin::SetAppID(Config()->TarnAppID);
    // The reply may come after this module is gone. alive_ dies with the module, so the expired
    // check must precede any use of `this`. Without stored credentials AutoLogin answers at once,
    // and `cb` then runs inside Init.
    std::weak_ptr<char> alive = alive_;
    TarnPassLogin::AutoLogin([this, alive, cb = std::move(cb)](JObjectPtr result) {
        if (alive.expired()) return;
        LoginData = std::move(result);
        if (cb) cb();
    });
}

void LoginModule::Login(bool isAuto, Handler cb) {
    if (UseTarn()) {
        TarnPassUI::Show(Config()->TarnAppID, std::move(cb));
        return;
    }
    auto ext = std::make_shared<JObject>();
    ext->Add("autoVisitor", isAuto);
    if (NativeModule* native = Native()) native->Login(ext, std::move(cb));
}

void LoginModule::Logout() {
    if (NativeModule* native = Native()) native->Logout();
}

void LoginModule::OpenUserCenter() {
    if (!UseTarn()) {
        if (NativeModule* native = Native()) native->OpenUserCenter();
        return;
    }
    TarnPassLogin::SetAppID(Config()->TarnAppID);
    TarnPassLogin::OpenUserCenter();
}

}  // namespace VelaPlugin
