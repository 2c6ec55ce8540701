/*
 * Keeps one vector of listeners per event id in evtMap, and every method here works on that map.
 * Register appends to the vector, Trigger walks a copy of it from the front, and Remove searches
 * it from the back.
 */
#include "client/events/EventModule.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"

namespace VelaPlugin {

void EventModule::Register(const ClientEvent& evt, EventListener listener) {
    evtMap[evt.ID].push_back(std::move(listener));
}

void EventModule::Remove(const ClientEvent& evt, const EventListener& listener) {
    auto it = evtMap.find(evt.ID);
    if (it == evtMap.end()) return;
    // Like a multicast delegate: the last matching registration goes.
    auto& list = it->second;
    for (auto r = list.rbegin(); r != list.rend(); ++r) {
        if (*r == listener) {
            // A reverse iterator's base() lies one element behind it, so the step forward is
            // needed to reach the match itself: for a match at index 2, r.base() is index 3 and
            // next(r).base() is index 2.
            list.erase(std::next(r).base());
            return;
        }
    }
}

void EventModule::RemoveAll(const ClientEvent& evt) {
    evtMap.erase(evt.ID);
}

void EventModule::RemoveAll() {
    evtMap.clear();
}

size_t EventModule::ListenerCount(const ClientEvent& evt) const {
    auto it = evtMap.find(evt.ID);
    return it == evtMap.end() ? 0 : it->second.size();
}

void EventModule::Trigger(const ClientEvent& evt, const EventArgs& args) {
    auto it = evtMap.find(evt.ID);
    if (it == evtMap.end()) return;
    // The copy lets a listener register or remove listeners, or even erase this entry, without
    // invalidating the loop.
    auto snapshot = it->second;
    try {
        for (const auto& listener : snapshot)
            listener(evt, args);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[EventModule] exception in a listener of event ") +
                           std::to_string(evt.ID) + ": " + e.what());
    } catch (...) {
        engine::Log::Error("[EventModule] exception in a listener of event " +
                           std::to_string(evt.ID));
    }
}

}  // namespace VelaPlugin
