#pragma once
// VelaGamePayOrder: one entry of the order service's product catalogue and
// the three order-service calls, all carried by VelaGameCenter::RequestAPI:
// list the catalogue, create an order and hand its payment request to the
// device's payment function, and fetch the goods of paid orders. Every call
// starts its parameters with the common keys "appId", "pkgType", "udid" and
// "uid" of the game-center client. Failures of any kind (transport, service
// error, malformed reply) give an empty list or null; nothing is logged
// here, except for paid orders that cannot be read. The calls keep no
// state: each reply carries its own continuation, and every call that is
// sent ends in exactly one call of it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json/JArray.h"
#include "json/JObject.h"

namespace VelaPlugin {

class VelaGamePayOrder {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    using JArrayPtr = Data::Json::JArrayPtr;
    using JTokenPtr = Data::Json::JTokenPtr;
    // The device's payment: (payment request, answer callback taking the
    // plug-in's answer object, or null on failure or cancellation).
    using NativePayFunc =
        std::function<void(JObjectPtr request, std::function<void(JObjectPtr)> answer)>;

    int ID = 0;
    std::string Name;
    JArrayPtr Payload;
    JObjectPtr Info;
    float UsPrice = 0;
    float CnPrice = 0;
    int OrderIndex = 0;
    std::string AppStoreID;
    std::string GooglePlayID;

    // Reads one catalogue entry; a missing or mistyped strict key throws the
    // JSON library's JInvalidTypeException.
    explicit VelaGamePayOrder(const JObjectPtr& data);

    static void GetOrderList(std::function<void(std::vector<VelaGamePayOrder>)> cb);
    // As GetOrderList, but a catalogue that cannot be read (a malformed
    // entry) runs `unreadable` instead of `cb`; without `unreadable` such a
    // reply is logged and runs neither.
    static void GetOrderList(std::function<void(std::vector<VelaGamePayOrder>)> cb,
                             std::function<void()> unreadable);
    // Creates an order for `count` units and passes its payment request to
    // `nativePayFunc`, whose answer goes to `cb`; null when the order could
    // not be created.
    void StartPay(int count, const JObjectPtr& otherInfo, const NativePayFunc& nativePayFunc,
                  std::function<void(JObjectPtr)> cb) const;
    // The goods of paid orders, each order's payload repeated "count" times
    // (the orders as read by ReadPaidOrders); null when the call failed.
    static void GetPayResult(std::function<void(JArrayPtr)> cb);

    // One paid order of "Order.GetPayResult": the service's order id ("" when
    // the result carries none) and its goods, the payload repeated "count"
    // times.
    struct PaidOrder {
        std::string orderId;
        JArrayPtr goods;
    };
    // The paid orders of "Order.GetPayResult", each apart; nothing when the
    // call failed or the result cannot be used (see ReadPaidOrders).
    static void GetPaidOrders(std::function<void(std::optional<std::vector<PaidOrder>>)> cb);
    // As GetPaidOrders, telling the service which orders this device has
    // credited: the parameters then also carry "credited", an array of
    // order ids (possibly empty). A service that knows the key marks those
    // orders delivered and reports every other paid order until it is
    // named there, so an answer lost on the way (the game killed or quit
    // with the request in flight) loses nothing; one that does not know it
    // ignores it.
    static void GetPaidOrders(const std::vector<std::string>& credited,
                              std::function<void(std::optional<std::vector<PaidOrder>>)> cb);
    static constexpr const char* CREDITED_KEY = "credited";

    // The entry's restore request (catalogue prices).
    JObjectPtr ToJson() const;

    // Most goods one pay result may deliver; a result asking for more is
    // refused as malformed.
    static constexpr std::size_t MAX_PAY_GOODS = 10000;

    // The steps of the three calls that read the service's result "P" (null
    // when the call failed), without sending anything:
    // the catalogue of "Order.GetList", one entry per element of an array
    // (anything else is an empty catalogue); throws like the constructor;
    static std::vector<VelaGamePayOrder> ReadOrderList(const JTokenPtr& ret);
    // the payment request for `count` units from the created order of
    // "Order.CreateOrder" (null when the result is not an object) and the
    // product's extra data `info`;
    JObjectPtr PayRequest(int count, const JObjectPtr& info, const JTokenPtr& ret) const;
    // the goods of "Order.GetPayResult": null unless the result is an array
    // whose goods number at most MAX_PAY_GOODS; throws the invalid-type error
    // for an element that is not an object with a "payload" array and an
    // integer "count".
    static JArrayPtr ReadPayResult(const JTokenPtr& ret);
    // The paid orders of "Order.GetPayResult" one by one: nothing unless the
    // result is an array whose goods number at most MAX_PAY_GOODS. An element
    // that cannot be read (not an object, no "payload" array or no integer
    // "count") is logged and left out, so it never costs the orders beside
    // it; orders that deliver nothing (a count of 0 or less, an empty
    // payload) are left out too. Never throws.
    static std::optional<std::vector<PaidOrder>> ReadPaidOrders(const JTokenPtr& ret);

    // The four keys every order request starts with.
    static JObjectPtr CommonParams();
};

}  // namespace VelaPlugin
