#pragma once
// ClientEvent: an event identity of the client's EventModule. Every event
// made in the process takes the next id (1, 2, 3, ...), also across client
// restarts. The shortcuts act on the current client's event module and do
// nothing while there is none.
//
// The current module is found through a source function that the client
// installs (SetModuleSource); until then there is no client.

#include <any>
#include <functional>
#include <vector>

#include "client/events/CallBack.h"

namespace VelaPlugin {

class ClientEvent;
class EventModule;

using EventArgs = std::vector<std::any>;
// A listener receives the event and its untyped arguments.
using EventListener = CallBack<const ClientEvent&, const EventArgs&>;

class ClientEvent {
public:
    static inline int EvtID = 0;  // the last id handed out
    const int ID;

    ClientEvent() : ID(++EvtID) {}
    ClientEvent(const ClientEvent&) = delete;
    ClientEvent& operator=(const ClientEvent&) = delete;

    void Register(EventListener listener) const;
    void Remove(const EventListener& listener) const;
    void RemoveAll() const;
    void Trigger(const EventArgs& args = {}) const;

    // Where the shortcuts find the current client's module (null: no client).
    static void SetModuleSource(std::function<EventModule*()> source);

private:
    static EventModule* Module();
};

}  // namespace VelaPlugin
