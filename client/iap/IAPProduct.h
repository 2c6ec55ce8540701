#pragma once
// IAPProduct: one product of the shop, made from one entry of the order
// service's catalogue (VelaGamePayOrder). Its display fields come from the
// entry's info object ("name", "desc", "img", "type"); Goods is what one unit
// delivers. A product made without an entry has every field at its zero
// value, no PayOrder and no OtherInfo, and every purchase of it fails.
//
// Consumable runs one purchase end to end: the order service creates the
// order and hands the payment request to the plug-in ("order"); on a paid
// answer the pay results of this user are collected (PaidOrders::Collect:
// recorded on the device, then credited through the game's creditor, the
// goods of every order the service reports, not only this one), the
// module's catalogue is reloaded, and then the caller is told the goods that
// were credited. The caller must not credit them again. The credit never
// waits for the reload, and a reload that stops or cannot be read changes
// nothing about it. When the order just paid is not among the results yet
// (the store's confirmation reaches the service late, or the service could
// not be asked) the collection is repeated after COLLECT_RETRY_SECONDS of
// real time; after the last one the caller hears what was credited (null
// when the service never answered) and the order is paid by the next
// collection that finds it. Restore asks the plug-in to restore a
// non-consumable product.
//
// Guarantees: the callback of a purchase or a restore runs exactly once,
// whatever the plug-in or the service does (a second paid answer is ignored
// and logged); a failure before the payment (no entry, no order, payment
// failed or cancelled, no client or bridge, a bridge call that throws)
// reaches it as null and credits nothing. The callback may be empty: the
// purchase still proceeds. A purchase in flight keeps what it needs by
// value, so it survives a catalogue reload replacing the product. Main
// thread only.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "client/iap/IAPProductType.h"
#include "json/JArray.h"
#include "json/JObject.h"
#include "online/orders/VelaGamePayOrder.h"

namespace VelaPlugin {

class IAPProduct {
public:
    using JArrayPtr = Data::Json::JArrayPtr;
    using JObjectPtr = Data::Json::JObjectPtr;
    // Receives the goods (a JSON array) or null on failure.
    using GoodsCallback = std::function<void(JArrayPtr)>;

    static constexpr const char* NOT_RESTORABLE =
        "This Product is not NonConsumable, can not restore!";
    // Waits before the repeated collections of a paid purchase whose order
    // is not reported yet (real seconds; about a minute in all).
    static constexpr std::array<double, 5> COLLECT_RETRY_SECONDS{2, 4, 8, 16, 30};

    // A product without a catalogue entry.
    IAPProduct() = default;
    // A product of the catalogue entry `entry` (none: as the default).
    explicit IAPProduct(std::optional<VelaGamePayOrder> entry);

    int ID = 0;
    std::string Name;
    std::string Desc;
    std::string ImgName;
    IAPProductType Type = IAPProductType::Consumable;
    JArrayPtr Goods;
    float CNPrice = 0;
    float USPrice = 0;
    int OrderIndex = 0;
    std::optional<VelaGamePayOrder> PayOrder;
    // {"productType": Type as int, "desc": Desc, "payType": the client
    // configuration's TypeName ("" without a client)}.
    JObjectPtr OtherInfo;

    // Buys one unit; `callback` gets the goods credited (see above). With
    // `isOnline` a successful payment yields an empty array at once (no
    // pay-results request; the order is paid by the next collection).
    void Consumable(GoodsCallback callback, bool isOnline) const;
    // Restores a non-consumable product: its Goods on a JSON-object answer
    // of the plug-in, else null. A product of another type gives null and
    // logs NOT_RESTORABLE.
    void Restore(GoodsCallback callback) const;
};

}  // namespace VelaPlugin
