#include "client/native/NativeDelegate.h"

namespace VelaPlugin {

using Data::Json::JObject;

NativeDelegate::EventHandle NativeDelegate::RegisterEvent(const std::string& evt, Handler cb) {
    return evtList[evt].Add(std::move(cb));
}

void NativeDelegate::RemoveEvent(const std::string& evt, EventHandle handle) {
    auto it = evtList.find(evt);
    if (it != evtList.end()) it->second.Remove(handle);
}

int32_t NativeDelegate::WrapCallback(Handler cb) {
    if (!cb) return -1;
    cbList.emplace(++cbID, std::move(cb));
    return cbID;
}

void NativeDelegate::OnCallback(int32_t id, const std::string& content) {
    auto it = cbList.find(id);
    if (it == cbList.end()) return;
    // Removed before it runs: a second answer for the id finds nothing.
    Handler handler = std::move(it->second);
    cbList.erase(it);
    handler(JObject::OptParse(content, nullptr));
}

void NativeDelegate::OnEvent(const std::string& evt, const std::string& content) {
    auto it = evtList.find(evt);
    if (it == evtList.end() || it->second.Empty()) return;
    // Copy: a handler may register or remove handlers of this event.
    auto handlers = it->second;
    handlers(JObject::OptParse(content, nullptr));
}

}  // namespace VelaPlugin
