/*
 * Passes the plug-in's answers and events on to the dispatcher of the current client's native
 * module.
 */
#include "client/native/AndroidDelegate.h"

#include "client/core/Client.h"
#include "client/native/NativeModule.h"

namespace VelaPlugin {

namespace {
// Both callers test for null and use the pointer at once, since Init replaces the module's
// dispatcher.
NativeDelegate* CurrentDispatcher() {
    Client* client = Client::Ins;
    if (!client || !client->Native) return nullptr;
    return client->Native->Delegate();
}
}  // namespace

void AndroidDelegate::onCallback(int32_t id, const std::string& content) {
    if (auto* d = CurrentDispatcher()) d->OnCallback(id, content);
}

void AndroidDelegate::onEvent(const std::string& evt, const std::string& content) {
    if (auto* d = CurrentDispatcher()) d->OnEvent(evt, content);
}

}  // namespace VelaPlugin
