/*
 * Converts replies to and from JSON frames; the request is passed in by the caller, not found from
 * the frame.
 */
#include "online/rpc/RPCResp.h"

#include "json/Json.h"

namespace VelaPlugin::RPC {

using namespace Data::Json;

RPCResp RPCResp::FromJson(std::shared_ptr<RPCReq> req, const JObjectPtr& frame) {
    return RPCResp(std::move(req), (*frame)["E"]->GetString(), (*frame)["P"],
                   (*frame)["EX"]->GetObject());
}

JObjectPtr RPCResp::ToJson() const {
    auto o = std::make_shared<JObject>();
    o->Add("T", "Resp");
    if (Req) o->Add("ID", Req->ID);
    // A present but empty error text is still written, as it counts as failure.
    if (Error) o->Add("E", *Error);
    if (Ret) o->Add("P", Ret);
    if (Extra) o->Add("EX", Extra);
    return o;
}

}  // namespace VelaPlugin::RPC
