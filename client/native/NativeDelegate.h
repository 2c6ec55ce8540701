#pragma once
// NativeDelegate: the dispatcher of the native bridge. One-shot handlers
// wait in `cbList` under integer callback ids (1, 2, ... for this
// dispatcher, never reused; -1 means "no callback"); named event handlers
// stay in `evtList` until removed. Content that is not a JSON object text
// reaches the handlers as null. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/Signal.h"
#include "json/JObject.h"

namespace VelaPlugin {

class NativeDelegate {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    using Handler = std::function<void(JObjectPtr)>;
    using EventHandle = engine::Signal<JObjectPtr>::Handle;

    // Adds `cb` to the handlers of `evt` (run in the order added); the
    // handle removes it again.
    EventHandle RegisterEvent(const std::string& evt, Handler cb);
    void RemoveEvent(const std::string& evt, EventHandle handle);
    // Registers a one-shot handler and returns its id; -1 for an empty one.
    int32_t WrapCallback(Handler cb);

    // The two entry points of the plug-in's callback proxy.
    void OnCallback(int32_t id, const std::string& content);
    void OnEvent(const std::string& evt, const std::string& content);

    int32_t LastCallbackID() const { return cbID; }
    size_t PendingCallbacks() const { return cbList.size(); }

private:
    std::map<std::string, engine::Signal<JObjectPtr>> evtList;
    std::map<int32_t, Handler> cbList;
    int32_t cbID = 0;
};

}  // namespace VelaPlugin
