#pragma once
// LoginModule: the client's 5th module; it hides from the game which of
// the two sign-in ways this build uses (the configuration's UseTarn):
//   - the device plug-in's channel login (the plug-in owns the flow), or
//   - the account service (TarnPassLogin, its sign-in screen TarnPassUI).
// LoginData holds the last login result: the plug-in init answer's
// "LoginData" (NativeModule::InitLoginData) and, with the account service,
// the result of the silent start-up login (an object, or null).
//
// Init subscribes to the plug-in event "User.Logout" (it has no further
// effect), takes the init answer's LoginData, then with UseTarn sets the
// service's AppID (TarnAppID) and runs AutoLogin, storing its answer and
// completing when it arrives (start-up waits for it); without UseTarn it
// completes at once. A module destroyed before the answer never completes.
// Main thread only.

#include <functional>
#include <memory>

#include "client/core/BaseModule.h"
#include "json/JObject.h"

namespace VelaPlugin {

class LoginModule : public BaseModule {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    // A login answer: the result object, or null.
    using Handler = std::function<void(JObjectPtr)>;

    JObjectPtr LoginData;

    ~LoginModule() override;

    void Init(Callback cb) override;
    void Ready() override {}
    void Destroy() override {}

    // UseTarn: the sign-in screen with TarnAppID and `cb` (`isAuto` unused);
    // otherwise the plug-in's "login" with {"autoVisitor": isAuto}, whose
    // answer goes to `cb` unchanged.
    void Login(bool isAuto, Handler cb);
    // The plug-in's "logout" (the account service has none).
    void Logout();
    // The plug-in's user centre, or with UseTarn the account service's.
    void OpenUserCenter();

private:
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace VelaPlugin
