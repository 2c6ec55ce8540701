#pragma once
// RPCReq: one remote request or push, outgoing or received. A request with
// a reply callback (OnResp) is a "Req" and expects a "Resp"; one without is
// a "Push". For a received "Req" the client sets OnResp to the sender of the
// reply, so handlers answer with Ret / RetSuccess / RetError.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "json/JObject.h"

namespace VelaPlugin::RPC {

class RPCReq;
class RPCResp;
using OnRPCResp = std::function<void(const RPCResp&)>;
using OnRPCReq = std::function<void(RPCReq&)>;

class RPCReq : public std::enable_shared_from_this<RPCReq> {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    using JTokenPtr = Data::Json::JTokenPtr;

    std::int32_t ID = 0;
    std::string Action;
    JObjectPtr Param;  // may be null
    OnRPCResp OnResp;  // may be empty
    float StartTime = 0;

    bool NeedResp() const { return static_cast<bool>(OnResp); }

    // From a received frame: "ID" AsInt, "A" AsString (both throw the JSON
    // errors when missing or mistyped), "P" as an object (empty when absent).
    static std::shared_ptr<RPCReq> FromJson(const JObjectPtr& frame);
    // {"T": "Req" or "Push", "ID", "A", "P" only when Param is set}.
    JObjectPtr ToJson() const;

    // Answers through OnResp when set; otherwise nothing happens.
    void Ret(const std::optional<std::string>& error, JTokenPtr ret);
    void RetSuccess(JTokenPtr ret) { Ret(std::nullopt, std::move(ret)); }
    void RetError(const std::string& error, JTokenPtr ret = nullptr) { Ret(error, std::move(ret)); }
};

}  // namespace VelaPlugin::RPC
