/*
 * Turns order-service replies into catalogue entries, payment requests and lists of paid goods.
 * Each call builds the common parameters, sends them through VelaGameCenter::RequestAPI and hands
 * the reply to a separate Read or PayRequest step that sends nothing itself. A purchase runs from
 * StartPay through the created order to the device's payment function. Paid goods are collected by
 * a separate call, with a strict reader and a tolerant one that both cap the total before copying.
 */
#include "online/orders/VelaGamePayOrder.h"

#include "engine/Log.h"
#include "json/Json.h"
#include "online/gamecenter/VelaGameCenter.h"

namespace VelaPlugin {

using namespace Data::Json;

// The As reads are the strict ones and may throw, so a malformed entry never becomes an object.
// The two store ids use the Opt read and may be absent.
VelaGamePayOrder::VelaGamePayOrder(const JObjectPtr& data)
    : ID((*data)["id"]->AsInt()),
      Name((*data)["name"]->AsString().value_or("")),
      Payload((*data)["payload"]->AsArray()),
      Info((*data)["info"]->AsObject()),
      UsPrice((*data)["usPrice"]->AsFloat()),
      CnPrice((*data)["cnPrice"]->AsFloat()),
      OrderIndex((*data)["order"]->AsInt()),
      AppStoreID((*data)["appStoreID"]->OptString()),
      GooglePlayID((*data)["googlePlayID"]->OptString()) {}

// Without a config the first three values are empty strings, and without a user so is "uid"; the
// keys are present either way.
JObjectPtr VelaGamePayOrder::CommonParams() {
    auto p = std::make_shared<JObject>();
    auto config = VelaGameCenter::AppConfig();
    p->Add("appId", config ? config->AppID() : "");
    p->Add("pkgType", config ? config->PkgType() : "");
    p->Add("udid", config ? config->UDID() : "");
    p->Add("uid", VelaGameCenter::CurUid().value_or(""));
    return p;
}

void VelaGamePayOrder::GetOrderList(std::function<void(std::vector<VelaGamePayOrder>)> cb) {
    // With no unreadable handler, a malformed entry makes the reply callback throw instead of
    // calling cb.
    GetOrderList(std::move(cb), nullptr);
}

void VelaGamePayOrder::GetOrderList(std::function<void(std::vector<VelaGamePayOrder>)> cb,
                                    std::function<void()> unreadable) {
    VelaGameCenter::RequestAPI(
        "Order.GetList", CommonParams(),
        [cb, unreadable](const auto&, const auto&, const JTokenPtr& ret) {
            std::vector<VelaGamePayOrder> list;
            try {
                // Only the reading sits inside the try. An exception thrown by cb itself is
                // therefore not mistaken for an unreadable catalogue.
                list = ReadOrderList(ret);
            } catch (const JsonException& e) {
                if (!unreadable) throw;
                engine::Log::Error(std::string("[VelaGamePayOrder] unreadable catalogue: ") +
                                   e.what());
                unreadable();
                return;
            }
            cb(std::move(list));
        });
}

std::vector<VelaGamePayOrder> VelaGamePayOrder::ReadOrderList(const JTokenPtr& ret) {
    std::vector<VelaGamePayOrder> list;
    if (ret) {
        // A result that is not an array falls back to an empty one, so the loop adds nothing. A
        // single bad element throws and discards the entries already read.
        JArrayPtr items = ret->OptArray(std::make_shared<JArray>());
        for (const JTokenPtr& item : *items)
            list.emplace_back(item->AsObject());
    }
    return list;
}

void VelaGamePayOrder::StartPay(int count, const JObjectPtr& otherInfo,
                                const NativePayFunc& nativePayFunc,
                                std::function<void(JObjectPtr)> cb) const {
    // An empty object replaces null, so the lookups here and in PayRequest need no check of their
    // own.
    JObjectPtr info = otherInfo ? otherInfo : std::make_shared<JObject>();
    JObjectPtr p = CommonParams();
    p->Add("id", ID);
    p->Add("count", count);
    p->Add("payType", (*info)["payType"]->OptString());
    // The reply may arrive after this entry is gone, so the callback holds a copy of it instead of
    // this.
    VelaGameCenter::RequestAPI("Order.CreateOrder", p,
                               [entry = *this, count, info, nativePayFunc, cb](
                                   const auto&, const auto&, const JTokenPtr& ret) {
                                   JObjectPtr req = entry.PayRequest(count, info, ret);
                                   if (!req) {
                                       // A failed creation ends here with null and the device's
                                       // payment is never opened. Otherwise nativePayFunc receives
                                       // cb and becomes responsible for calling it.
                                       cb(nullptr);
                                       return;
                                   }
                                   nativePayFunc(req, cb);
                               });
}

JObjectPtr VelaGamePayOrder::PayRequest(int count, const JObjectPtr& info,
                                        const JTokenPtr& ret) const {
    JObjectPtr order = ret ? ret->GetObject() : nullptr;
    if (!order) return nullptr;
    // The prices are those of the created order, not the catalogue's.
    auto req = std::make_shared<JObject>();
    req->Add("id", ID);
    req->Add("name", Name);
    req->Add("storeID", GooglePlayID);
    // Read when the reply is handled, not carried over from the parameters sent with the request.
    req->Add("uid", VelaGameCenter::CurUid().value_or(""));
    // A price missing from the created order becomes 0; the catalogue price is not used as a
    // fallback.
    req->Add("usPrice", (*order)["usPrice"]->OptDouble(0));
    req->Add("cnPrice", (*order)["cnPrice"]->OptDouble(0));
    req->Add("orderId", (*order)["orderId"]->OptString());
    req->Add("count", count);
    req->Add("desc", (*info)["desc"]->OptString());
    req->Add("type", (*info)["productType"]->OptInt(0));
    req->Add("ext", (*order)["ext"]->OptObject());
    return req;
}

void VelaGamePayOrder::GetPayResult(std::function<void(JArrayPtr)> cb) {
    // Flattens the separate orders into one list, so order ids are lost here. Null means the call
    // failed or was refused, while an empty array means there is nothing to deliver.
    GetPaidOrders([cb](std::optional<std::vector<PaidOrder>> orders) {
        if (!orders) return cb(nullptr);
        auto goods = std::make_shared<JArray>();
        for (const PaidOrder& order : *orders)
            for (const JTokenPtr& g : *order.goods)
                goods->Add(g);
        cb(goods);
    });
}

void VelaGamePayOrder::GetPaidOrders(
    std::function<void(std::optional<std::vector<PaidOrder>>)> cb) {
    VelaGameCenter::RequestAPI(
        "Order.GetPayResult", CommonParams(),
        [cb](const auto&, const auto&, const JTokenPtr& ret) { cb(ReadPaidOrders(ret)); });
}

void VelaGamePayOrder::GetPaidOrders(
    const std::vector<std::string>& credited,
    std::function<void(std::optional<std::vector<PaidOrder>>)> cb) {
    JObjectPtr p = CommonParams();
    auto ids = std::make_shared<JArray>();
    for (const std::string& id : credited)
        ids->Add(id);
    // Added to the object CommonParams just built for this call, so other requests never carry the
    // key.
    p->Add(CREDITED_KEY, ids);
    VelaGameCenter::RequestAPI(
        "Order.GetPayResult", p,
        [cb](const auto&, const auto&, const JTokenPtr& ret) { cb(ReadPaidOrders(ret)); });
}

std::optional<std::vector<VelaGamePayOrder::PaidOrder>> VelaGamePayOrder::ReadPaidOrders(
    const JTokenPtr& ret) {
    JArrayPtr orders = ret ? ret->GetArray() : nullptr;
    if (!orders) return std::nullopt;
    // Checked as a whole before anything is copied, as ReadPayResult does.
    struct Readable {
        std::string orderId;
        JArrayPtr payload;
        int times;
    };
    std::vector<Readable> readable;
    std::size_t total = 0;
    int unreadable = 0;
    for (const JTokenPtr& item : *orders) {
        JObjectPtr order = item->GetObject();
        JArrayPtr payload = order ? (*order)["payload"]->GetArray() : nullptr;
        std::optional<std::int32_t> times = order ? (*order)["count"]->GetInt() : std::nullopt;
        // Tested before the count's value, so an order without a payload is reported as unreadable
        // even if its count is 0.
        if (!payload || !times) {
            ++unreadable;
            continue;
        }
        // Also guards the steps below: a positive count converts to size_t unchanged, and a
        // non-empty payload rules out division by zero.
        if (*times <= 0 || payload->Count() == 0) continue;
        const auto size = static_cast<std::size_t>(payload->Count());
        // Dividing avoids the overflow that multiplying count by size could cause. With total 9990
        // and 3 goods per payload, (10000 - 9990) / 3 is 3: a count of 3 passes and makes 9999, a
        // count of 4 is refused. The refusal covers the whole result, including orders already
        // accepted.
        if (static_cast<std::size_t>(*times) > (MAX_PAY_GOODS - total) / size) {
            engine::Log::Error("[VelaGamePayOrder] a pay result asks for more goods than " +
                               std::to_string(MAX_PAY_GOODS) + "; refused");
            return std::nullopt;
        }
        total += static_cast<std::size_t>(*times) * size;
        readable.push_back({(*order)["orderId"]->OptString(), std::move(payload), *times});
    }
    // One log line with the number left out, however many elements were bad.
    if (unreadable)
        engine::Log::Error("[VelaGamePayOrder] " + std::to_string(unreadable) +
                           " paid order(s) of the pay result cannot be read and are left out");
    std::vector<PaidOrder> out;
    out.reserve(readable.size());
    for (auto& r : readable) {
        auto goods = std::make_shared<JArray>();
        for (int i = 0; i < r.times; ++i)
            for (const JTokenPtr& g : *r.payload)
                goods->Add(g);
        out.push_back({std::move(r.orderId), std::move(goods)});
    }
    return out;
}

// The strict counterpart of ReadPaidOrders: one malformed element throws, so no goods come back at
// all, and going over the limit gives null without a log line.
JArrayPtr VelaGamePayOrder::ReadPayResult(const JTokenPtr& ret) {
    JArrayPtr orders = ret ? ret->GetArray() : nullptr;
    if (!orders) return nullptr;
    // The counts come from the service: the whole result is checked before
    // anything is copied, so a hostile count costs neither time nor memory.
    std::vector<std::pair<JArrayPtr, int>> paid;
    std::size_t total = 0;
    for (const JTokenPtr& item : *orders) {
        JObjectPtr order = item->AsObject();
        JArrayPtr payload = (*order)["payload"]->AsArray();
        int times = (*order)["count"]->AsInt();
        if (times <= 0 || payload->Count() == 0) continue;
        const auto size = static_cast<std::size_t>(payload->Count());
        if (static_cast<std::size_t>(times) > (MAX_PAY_GOODS - total) / size) return nullptr;
        total += static_cast<std::size_t>(times) * size;
        paid.emplace_back(std::move(payload), times);
    }
    // Reached only once the total is known to be at most MAX_PAY_GOODS, which bounds the copying
    // below.
    auto goods = std::make_shared<JArray>();
    for (const auto& [payload, times] : paid)
        for (int i = 0; i < times; ++i)
            for (const JTokenPtr& g : *payload)
                goods->Add(g);
    return goods;
}

JObjectPtr VelaGamePayOrder::ToJson() const {
    auto o = std::make_shared<JObject>();
    o->Add("id", ID);
    o->Add("name", Name);
    o->Add("storeID", GooglePlayID);
    o->Add("uid", VelaGameCenter::CurUid().value_or(""));
    // Catalogue prices, unlike PayRequest, because no created order exists here to take them from.
    o->Add("usPrice", UsPrice);
    o->Add("cnPrice", CnPrice);
    return o;
}

}  // namespace VelaPlugin
