#pragma once
// VelaGamePayOrder: one entry of the order service's product catalogue and
// the three order-service calls, all carried by VelaGameCenter::RequestAPI:
// list the catalogue, create an order and hand its payment request to the
// device's payment function, and fetch the goods of paid orders. Every call
// starts its parameters with the common keys "appId", "pkgType", "udid" and
// "uid" of the game-center client. Failures of any kind (transport, service
// error, malformed reply) give an empty list or null; nothing is logged
// here. The calls keep no state: each reply carries its own continuation.

#include <functional>
#include <string>
#include <vector>

#include "json/JArray.h"
#include "json/JObject.h"

namespace VelaPlugin {

class VelaGamePayOrder {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    using JArrayPtr = Data::Json::JArrayPtr;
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
    // Creates an order for `count` units and passes its payment request to
    // `nativePayFunc`, whose answer goes to `cb`; null when the order could
    // not be created.
    void StartPay(int count, const JObjectPtr& otherInfo, const NativePayFunc& nativePayFunc,
                  std::function<void(JObjectPtr)> cb) const;
    // The goods of paid orders, each order's payload repeated "count" times.
    static void GetPayResult(std::function<void(JArrayPtr)> cb);

    // The entry's restore request (catalogue prices).
    JObjectPtr ToJson() const;

    // The four keys every order request starts with.
    static JObjectPtr CommonParams();
};

}  // namespace VelaPlugin
