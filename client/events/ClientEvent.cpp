/*
 * Forwards each event shortcut to the current client's event module, passing the event itself as
 * the key. The module is looked up anew on every call, so events can outlive a client and work
 * with its successor.
 */
#include "client/events/ClientEvent.h"

#include <utility>

#include "client/events/EventModule.h"
#include "engine/Context.h"

namespace VelaPlugin {

namespace {
std::function<EventModule*()>& Source() {
    struct ModuleSource {
        std::function<EventModule*()> source;
    };
    // The source is kept per engine context, so contexts do not share a client.
    return engine::Context::Current().Get<ModuleSource>().source;
}
}  // namespace

void ClientEvent::SetModuleSource(std::function<EventModule*()> source) {
    Source() = std::move(source);
}

EventModule* ClientEvent::Module() {
    // Calling an empty std::function would throw, so it is tested first.
    return Source() ? Source()() : nullptr;
}

void ClientEvent::Register(EventListener listener) const {
    if (auto* m = Module()) m->Register(*this, std::move(listener));
}

void ClientEvent::Remove(const EventListener& listener) const {
    if (auto* m = Module()) m->Remove(*this, listener);
}

void ClientEvent::RemoveAll() const {
    if (auto* m = Module()) m->RemoveAll(*this);
}

void ClientEvent::Trigger(const EventArgs& args) const {
    if (auto* m = Module()) m->Trigger(*this, args);
}

}  // namespace VelaPlugin
