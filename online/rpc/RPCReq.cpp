/*
 * Converts requests to and from JSON frames and routes a handler's answer back through the
 * request's own callback.
 */
#include "online/rpc/RPCReq.h"

#include "json/Json.h"
#include "online/rpc/RPCResp.h"

namespace VelaPlugin::RPC {

using namespace Data::Json;

std::shared_ptr<RPCReq> RPCReq::FromJson(const JObjectPtr& frame) {
    auto r = std::make_shared<RPCReq>();
    r->ID = (*frame)["ID"]->AsInt();
    r->Action = (*frame)["A"]->AsString().value_or("");
    r->Param = (*frame)["P"]->OptObject();
    return r;
}

JObjectPtr RPCReq::ToJson() const {
    auto o = std::make_shared<JObject>();
    o->Add("T", NeedResp() ? "Req" : "Push");
    o->Add("ID", ID);
    o->Add("A", Action);
    if (Param) o->Add("P", Param);
    return o;
}

// shared_from_this needs the request to be owned by a shared_ptr; on a plain local object it
// throws std::bad_weak_ptr.
void RPCReq::Ret(const std::optional<std::string>& error, JTokenPtr ret) {
    if (OnResp) OnResp(RPCResp(shared_from_this(), error, std::move(ret), nullptr));
}

}  // namespace VelaPlugin::RPC
