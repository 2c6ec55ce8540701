#pragma once
// The game-side services that use the client, installed once by the app:
// an object "GameServices" that survives scene loads, holding the ads
// policy (AdController) and the return notifications
// (NotificationController). It also points the rate dialog's "Rate" at
// the native bridge's Review() whenever a client exists, the quit dialog's
// Yes at the bridge's Quit() (the plug-in ends the app), and makes the shop
// the creditor of paid orders (ShopDialog::InstallCreditor). (Every
// screen's dialog stack installs the shop template itself.)
//
// Install is idempotent: a second call returns the object already there.

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace GameServices {

constexpr const char* kNodeName = "GameServices";

engine::Node* Install(engine::Engine& engine);
// The installed object, or null.
engine::Node* Find(engine::Engine& engine);

}  // namespace GameServices
