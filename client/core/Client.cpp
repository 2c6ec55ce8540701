/*
 * Builds the client object, starts its modules as a chain of callbacks and takes them down again.
 * Init fills the module list and walks it, each module releasing the next; pause and resume are
 * ignored until that walk has ended. Destruction reaches Shutdown by two routes, and a flag lets
 * only the first do the work.
 */
#include "client/core/Client.h"

#include <exception>

#include "client/ads/AdsModule.h"
#include "client/analytics/AnalytcsModule.h"
#include "client/config/ClientConfig.h"
#include "client/core/AsyncExt.h"
#include "client/events/ClientEvent.h"
#include "client/events/EventModule.h"
#include "client/iap/IAPModule.h"
#include "client/login/LoginModule.h"
#include "client/native/NativeModule.h"
#include "client/notification/NotificationModule.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace VelaPlugin {

Client* Client::Create() {
    engine::Engine* engine = engine::Engine::Current();
    engine::Node* node = engine->CreateNode("Client");
    engine->DontDestroyOnLoad(node);
    try {
        // The constructor loads the configuration and may throw. Ins is assigned only after the
        // component exists, so a failure leaves it unchanged.
        Ins = node->AddComponent<Client>();
    } catch (...) {
        // The node is already marked to survive scene loads, so it would stay behind without this.
        engine->Destroy(node);
        throw;
    }
    return Ins;
}

Client::Client() : Config(ClientConfig::Load()) {
    // Client events reach the current client's event module.
    ClientEvent::SetModuleSource(
        [] { return Client::Ins && Client::Ins->Event ? Client::Ins->Event.get() : nullptr; });
}

Client::~Client() {
    Shutdown();
}

void Client::CreateModules() {
    // 1. the native bridge
    Native = std::make_shared<NativeModule>();
    AddModule(Native);
    // 2. the event bus
    Event = std::make_shared<EventModule>();
    AddModule(Event);
    // 3. ads
    Ads = std::make_shared<AdsModule>();
    AddModule(Ads);
    // 4. analytics
    Analytcs = std::make_shared<AnalytcsModule>();
    AddModule(Analytcs);
    // 5. login
    Login = std::make_shared<LoginModule>();
    AddModule(Login);
    // 6. purchases
    IAP = std::make_shared<IAPModule>();
    AddModule(IAP);
    // 7. local notifications
    Notification = std::make_shared<NotificationModule>();
    AddModule(Notification);
}

void Client::Init(Callback cb) {
    engine::Log::Info("客户端开始初始化");
    // The list must be complete before the walk, which holds iterators into it; appending a module
    // later could invalidate them.
    CreateModules();
    AsyncExt::ForEachAsync(
        modList,
        [](const std::shared_ptr<BaseModule>& module, const std::function<void()>& next) {
            module->Init(next);
        },
        [this, cb = std::move(cb)] {
            for (auto& module : modList)
                module->Ready();
            engine::Log::Info("客户端初始化结束");
            if (cb) cb();
            // Set after cb, so IsInited() is still false while the boot completion runs.
            Inited = true;
        });
}

void Client::OnApplicationPause(bool paused) {
    if (!IsInited()) return;
    // An error here must not stop the engine's pause walk (the settings
    // store is saved after it).
    try {
        if (paused) {
            if (Analytcs) Analytcs->OnEnd();
            if (Notification) Notification->Register();
        } else {
            if (Analytcs) Analytcs->OnStart();
            if (Notification) Notification->Clean();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Client] ") + (paused ? "pause: " : "resume: ") + e.what());
    }
}

void Client::RestartGame() {
    engine::Engine& engine = node()->engine();
    // Copied first, so that destroying nodes cannot disturb the iteration over the children.
    std::vector<engine::Node*> roots;
    for (auto& child : engine.root()->children())
        roots.push_back(child.get());
    for (engine::Node* n : roots)
        engine.Destroy(n);
    // The client survives scene loads, so loading "Menu" would not remove it.
    Destroy();
    engine.LoadScene("Menu");
}

void Client::Destroy() {
    node()->engine().Destroy(node());
}

void Client::OnApplicationQuit() {
    if (EndFirstRun) EndFirstRun();
}

void Client::OnDestroy() {
    Shutdown();
}

void Client::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Ins is cleared only after this loop, so modules of the current client can still reach it in
    // Destroy.
    for (auto& module : modList)
        module->Destroy();
    // If a newer client has already taken over Ins, it must stay in place.
    if (Ins == this) Ins = nullptr;
    // After an orderly quit this is the second call, so the installed function must tolerate
    // repetition.
    if (EndFirstRun) EndFirstRun();
}

}  // namespace VelaPlugin
