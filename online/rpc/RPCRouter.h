#pragma once
// RPCRouter: handlers of incoming requests by action "Module.Method", a map
// of modules to maps of methods; names are compared ordinally. An object
// offers its operations to Register(module, object) by implementing
// RPCInvokable: each operation is registered under its own name, bound to
// the object.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "online/rpc/RPCReq.h"

namespace VelaPlugin::RPC {

class RPCInvokable {
public:
    virtual ~RPCInvokable() = default;
    // (operation name, handler bound to this object) pairs.
    virtual std::vector<std::pair<std::string, OnRPCReq>> RPCInvokeMethods() = 0;
};

class RPCRouter {
public:
    // Throws std::invalid_argument "RPC action should be Module.Method"
    // unless `action` has exactly two dot-separated parts.
    void Register(const std::string& action, OnRPCReq handler);
    void Register(const std::string& module, const std::string& method, OnRPCReq handler);
    void Register(const std::string& module, RPCInvokable& object);
    void Remove(const std::string& module);
    void Remove(const std::string& module, const std::string& method);
    void RemoveAll();
    // The handler, or an empty function.
    OnRPCReq Get(const std::string& action) const;

private:
    // The parts of `action` split at every ".".
    static std::vector<std::string> Split(const std::string& action);

    std::map<std::string, std::map<std::string, OnRPCReq>> modules_;
};

}  // namespace VelaPlugin::RPC
