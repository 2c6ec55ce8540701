#pragma once
// RPCResp: one reply to an RPCReq, received or made up locally. IsNetErr
// marks the local replies of a disconnection or a time-out.

#include <memory>
#include <optional>
#include <string>

#include "json/JObject.h"
#include "online/rpc/RPCReq.h"

namespace VelaPlugin::RPC {

class RPCResp {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    using JTokenPtr = Data::Json::JTokenPtr;

    RPCResp() = default;
    RPCResp(std::shared_ptr<RPCReq> req, std::optional<std::string> error, JTokenPtr ret,
            JObjectPtr extra, bool isNetErr = false)
        : Req(std::move(req)),
          Error(std::move(error)),
          Ret(std::move(ret)),
          Extra(std::move(extra)),
          IsNetErr(isNetErr) {}

    std::shared_ptr<RPCReq> Req;
    std::optional<std::string> Error;  // empty = success
    JTokenPtr Ret;
    JObjectPtr Extra;
    bool IsNetErr = false;

    bool Success() const { return !Error.has_value(); }

    // From a received frame: "E" as a string (absent when not one), "P" (a
    // None token when absent), "EX" when it is an object.
    static RPCResp FromJson(std::shared_ptr<RPCReq> req, const JObjectPtr& frame);
    // {"T": "Resp", "ID" (with Req), "E", "P", "EX" (each when set)}.
    JObjectPtr ToJson() const;
};

}  // namespace VelaPlugin::RPC
