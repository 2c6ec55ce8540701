#include "services/GameServices.h"

#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativeError.h"
#include "engine/Node.h"
#include "services/ads/AdController.h"
#include "services/dialogs/QuitGameDialog.h"
#include "services/dialogs/RateDialog.h"
#include "services/notify/NotificationController.h"
#include "services/shop/ShopDialog.h"

namespace GameServices {
namespace {

// Gives the live dialog stack the shop template when its screen has none.
// The store's review flow; a bridge that cannot take the call (no
// plug-in on this platform) is logged rather than ending the click.
void Review() {
    using VelaPlugin::Client;
    if (!Client::Ins || !Client::Ins->Native) return;
    try {
        Client::Ins->Native->Review();
    } catch (const VelaPlugin::NativeError& e) {
        engine::Log::Warning(std::string("review: ") + e.what());
    }
}

// Quitting goes through the device plug-in, which ends the app as the
// platform does (on Android it finishes the activity; the desktop one asks
// the engine to quit). Without a client, or when the bridge refuses the
// call, the engine quits by itself.
void QuitApp() {
    using VelaPlugin::Client;
    if (Client::Ins && Client::Ins->Native) {
        try {
            Client::Ins->Native->Quit();
            return;
        } catch (const VelaPlugin::NativeError& e) {
            engine::Log::Warning(std::string("quit: ") + e.what());
        }
    }
    if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
}

}  // namespace

engine::Node* Find(engine::Engine& engine) {
    for (auto& child : engine.persistentRoot()->children())
        if (child->name() == kNodeName) return child.get();
    return nullptr;
}

engine::Node* Install(engine::Engine& engine) {
    RateDialog::onRate = &Review;
    QuitGameDialog::quitApp = &QuitApp;
    ShopDialog::InstallCreditor();
    if (engine::Node* existing = Find(engine)) return existing;
    engine::Node* node = engine.CreateNode(kNodeName);
    engine.DontDestroyOnLoad(node);
    node->AddComponent<AdController>();
    node->AddComponent<NotificationController>();
    return node;
}

}  // namespace GameServices
