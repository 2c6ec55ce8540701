// Fuzz target for the game-center API reply body and the order service's
// results it carries: the body is read as a request completion reads it,
// and its result "P" goes through the readers of the three order calls
// (catalogue, created order, paid goods) as their replies would.
//
// Only the invalid-type errors the order readers document may come out. A
// service error or a format error carries no result; a catalogue has one
// entry per array element; a payment request always has its eleven keys; the
// paid goods never exceed their bound and are exactly the payloads repeated
// by their counts, and the order-by-order reader of the paid orders agrees.

#include <cstddef>
#include <cstdint>
#include <string>

#include "json/Json.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "online/orders/VelaGamePayOrder.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace VelaPlugin::Data::Json;
using VelaPlugin::VelaGameCenter;
using VelaPlugin::VelaGamePayOrder;

namespace {

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_gamecenter_reply", what);
}

// The catalogue entry used to build payment requests.
const VelaGamePayOrder& Entry() {
    static const VelaGamePayOrder entry(JObject::Parse(
        R"({"id":7,"name":"Coins","payload":[100],"info":{},"usPrice":0.99,"cnPrice":6,)"
        R"("order":1,"googlePlayID":"coins"})"));
    return entry;
}

void ReadCatalogue(const JTokenPtr& ret) {
    try {
        const auto list = VelaGamePayOrder::ReadOrderList(ret);
        const auto array = ret->GetArray();
        if (list.size() != static_cast<std::size_t>(array ? array->Count() : 0))
            Fail("the catalogue is not one entry per element");
        for (const auto& entry : list)
            static_cast<void>(entry.ToJson()->ToString());
    } catch (const JInvalidTypeException&) {
    }
}

void ReadCreatedOrder(const JTokenPtr& ret) {
    const auto info = JObject::OptParse(R"({"desc":"d","productType":2,"payType":"x"})");
    const JObjectPtr request = Entry().PayRequest(3, info, ret);
    if (!request) {
        if (ret->IsObject()) Fail("an order object gave no payment request");
        return;
    }
    if (request->Count() != 11) Fail("a payment request lacks keys");
    if (!(*request)["ext"]->IsObject()) Fail("\"ext\" of a payment request is not an object");
    static_cast<void>(request->ToString());
}

void ReadPaidGoods(const JTokenPtr& ret) {
    // The order-by-order reader never throws and agrees with the strict one
    // wherever that one reads the whole result.
    const auto paid = VelaGamePayOrder::ReadPaidOrders(ret);
    if (paid && !ret->IsArray()) Fail("paid orders from a result that is not an array");
    JArrayPtr goods;
    try {
        goods = VelaGamePayOrder::ReadPayResult(ret);
    } catch (const JInvalidTypeException&) {
        return;
    }
    if (static_cast<bool>(goods) != paid.has_value()) Fail("the two pay-result readers disagree");
    if (goods) {
        auto flat = std::make_shared<JArray>();
        for (const auto& order : *paid)
            for (const JTokenPtr& g : *order.goods)
                flat->Add(g);
        if (flat->ToString() != goods->ToString()) Fail("the paid orders are not the goods");
    }
    const auto orders = ret->GetArray();
    if (!orders) {
        if (goods) Fail("goods from a result that is not an array");
        return;
    }
    // The goods the result asks for, counted without copying any.
    std::size_t wanted = 0;
    for (const JTokenPtr& item : *orders) {
        const int times = (*item)["count"]->AsInt();
        const int each = (*item)["payload"]->AsArray()->Count();
        if (times > 0) wanted += static_cast<std::size_t>(times) * static_cast<std::size_t>(each);
    }
    if (!goods) {
        if (wanted <= VelaGamePayOrder::MAX_PAY_GOODS) Fail("a result within bounds was refused");
        return;
    }
    if (static_cast<std::size_t>(goods->Count()) != wanted) Fail("goods miscounted");
    // Order: each payload, repeated, element after element.
    std::size_t at = 0;
    for (const JTokenPtr& item : *orders) {
        const auto payload = (*item)["payload"]->AsArray();
        if (payload->Count() == 0) continue;
        for (int i = 0; i < (*item)["count"]->AsInt(); ++i) {
            for (const JTokenPtr& g : *payload) {
                if (!(*goods->ChildAt(at++) == *g)) Fail("goods out of order");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    const VelaGameCenter::ApiReply reply =
        VelaGameCenter::ReadReply(std::string(fuzz_support::AsText(data, size)));
    if (reply.err) {
        if (reply.ret) Fail("an error reply carries a result");
        return 0;
    }
    if (!reply.ret) Fail("a reply without error must carry a result (None when absent)");
    ReadCatalogue(reply.ret);
    ReadCreatedOrder(reply.ret);
    ReadPaidGoods(reply.ret);
    // What the report handler and the red-point check read from a result.
    if (reply.ret->IsObject()) {
        static_cast<void>((*reply.ret)["hbTime"]->OptInt(0));
        if (const auto config = (*reply.ret)["config"]->GetObject())
            static_cast<void>(config->ToString());
    }
    static_cast<void>(reply.ret->OptBool(false));
    return 0;
}
