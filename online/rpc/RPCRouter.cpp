/*
 * Maps two-part action names to handlers through a map of modules, each holding a map of methods.
 * Register and Get split names the same way, but a malformed name throws in the first and finds
 * nothing in the second.
 */
#include "online/rpc/RPCRouter.h"

#include <stdexcept>

namespace VelaPlugin::RPC {

std::vector<std::string> RPCRouter::Split(const std::string& action) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        size_t dot = action.find('.', at);
        // "Shop.Buy" gives "Shop" (0 to 4), then "Buy" from 5 to the end. Empty parts are kept, so
        // "A..B" has three and is refused.
        parts.push_back(action.substr(at, dot == std::string::npos ? dot : dot - at));
        if (dot == std::string::npos) return parts;
        at = dot + 1;
    }
}

void RPCRouter::Register(const std::string& action, OnRPCReq handler) {
    auto parts = Split(action);
    if (parts.size() != 2) throw std::invalid_argument("RPC action should be Module.Method");
    Register(parts[0], parts[1], std::move(handler));
}

void RPCRouter::Register(const std::string& module, const std::string& method, OnRPCReq handler) {
    // A second registration under the same name replaces the first.
    modules_[module][method] = std::move(handler);
}

void RPCRouter::Register(const std::string& module, RPCInvokable& object) {
    for (auto& [name, handler] : object.RPCInvokeMethods())
        Register(module, name, handler);
}

void RPCRouter::Remove(const std::string& module) {
    modules_.erase(module);
}

void RPCRouter::Remove(const std::string& module, const std::string& method) {
    auto it = modules_.find(module);
    if (it != modules_.end()) it->second.erase(method);
}

void RPCRouter::RemoveAll() {
    modules_.clear();
}

// Returns a copy, so a handler may be removed while it runs.
OnRPCReq RPCRouter::Get(const std::string& action) const {
    auto parts = Split(action);
    if (parts.size() != 2) return {};
    auto m = modules_.find(parts[0]);
    if (m == modules_.end()) return {};
    auto h = m->second.find(parts[1]);
    return h == m->second.end() ? OnRPCReq{} : h->second;
}

}  // namespace VelaPlugin::RPC
