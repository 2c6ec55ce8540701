#pragma once
// EventModule: the client's own event hub, keyed by ClientEvent ids. Several
// listeners of one event run in registration order with the event and its
// untyped arguments. A listener that throws is logged; the listeners behind
// it in that trigger do not run and Trigger returns normally. Removing a
// listener that is not registered changes nothing; removing the last one
// keeps the (empty) entry.
//
// A trigger runs over the listeners registered when it started.

#include <map>
#include <vector>

#include "client/core/BaseModule.h"
#include "client/events/ClientEvent.h"

namespace VelaPlugin {

class EventModule : public BaseModule {
public:
    void Register(const ClientEvent& evt, EventListener listener);
    void Remove(const ClientEvent& evt, const EventListener& listener);
    void RemoveAll(const ClientEvent& evt);
    void RemoveAll();
    void Trigger(const ClientEvent& evt, const EventArgs& args);

    // Whether the id has an entry and how many listeners it holds.
    bool HasEntry(const ClientEvent& evt) const { return evtMap.count(evt.ID) != 0; }
    size_t ListenerCount(const ClientEvent& evt) const;

    void Init(Callback cb) override { cb(); }
    void Ready() override {}
    void Destroy() override {}

private:
    std::map<int, std::vector<EventListener>> evtMap;
};

}  // namespace VelaPlugin
