#pragma once
// Client: the long-lived root of the framework, an engine component on the
// object "Client" that survives scene changes. It owns the configuration
// (loaded when the component is created) and the service modules, which it
// creates in a fixed order, initialises strictly one after another (each
// may finish later, after a native answer or a reply), then tells every
// module that the framework is ready, runs the boot completion and only
// then reports itself initialised. Game code reaches the services through
// Client::Ins.
//
// Module order: Native, Event, Ads, Analytcs, Login, IAP, Notification
// (CreateModules); derived clients (tests) may append more.
//
// Pause and resume (only once initialised): pause ends the analytics
// session, then schedules the daily notifications; resume starts a new
// analytics session, then clears the scheduled notifications. An error of
// these steps is logged, not passed to the engine.
//
// Lifecycle: absent -> created -> initialising -> initialised ->
// destroyed. The shutdown step (the object is destroyed, also at exit)
// calls Destroy on every module in order, clears Ins if it still points
// here and ends the game's first run (EndFirstRun, which the start screen
// installs: the game's first-entry flag is set to false).

#include <functional>
#include <memory>
#include <vector>

#include "client/core/BaseModule.h"
#include "engine/Behaviour.h"
#include "engine/Context.h"

namespace VelaPlugin {

class AdsModule;
class AnalytcsModule;
class ClientConfig;
class EventModule;
class IAPModule;
class LoginModule;
class NativeModule;
class NotificationModule;

class Client : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // The single instance; set by Create, cleared at shutdown.
    static constexpr engine::InstancePtr<Client> Ins{};

    // A new object "Client" surviving scene loads, with a Client whose
    // configuration is loaded; it becomes Ins. A configuration that cannot
    // be loaded throws (and leaves no object behind).
    static Client* Create();
    // True only while Ins exists and has finished Init.
    static bool IsInited() { return Ins && Ins->Inited; }

    // Loads the configuration (the component's creation step).
    Client();
    ~Client() override;

    // Creates the modules and walks them; `cb` may be empty.
    void Init(Callback cb);
    // Destroys every root object of the loaded scene and the client, then
    // loads the scene "Menu", whose start screen creates a fresh client.
    void RestartGame();
    // Destroys the client's object (at the end of the frame).
    void Destroy();

    // Ends the game's first run: called at an orderly quit and at the
    // shutdown step. The game installs it (it clears the first-entry flag);
    // empty, nothing is done.
    static inline Callback EndFirstRun;

    bool Inited = false;
    std::shared_ptr<ClientConfig> Config;
    std::shared_ptr<NativeModule> Native;
    std::shared_ptr<EventModule> Event;
    std::shared_ptr<AdsModule> Ads;
    std::shared_ptr<AnalytcsModule> Analytcs;
    std::shared_ptr<LoginModule> Login;
    std::shared_ptr<IAPModule> IAP;
    std::shared_ptr<NotificationModule> Notification;

    // The modules in creation order.
    const std::vector<std::shared_ptr<BaseModule>>& Modules() const { return modList; }

    void OnApplicationPause(bool paused) override;
    // An orderly quit ends the first run (EndFirstRun) here, before
    // the engine's last save, so the next start reads it (the shutdown
    // step at destruction comes after that save).
    void OnApplicationQuit() override;
    void OnDestroy() override;

protected:
    // Appends the modules in their fixed order; derived clients (tests) may
    // append more after calling this.
    virtual void CreateModules();
    void AddModule(std::shared_ptr<BaseModule> module) { modList.push_back(std::move(module)); }

private:
    void Shutdown();

    std::vector<std::shared_ptr<BaseModule>> modList;
    bool shutDown_ = false;
};

}  // namespace VelaPlugin
