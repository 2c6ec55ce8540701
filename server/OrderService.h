#pragma once
// OrderService: the payment-order actions of the reference service and the
// store-confirmation endpoint.
//   "Order.GetList"      the catalogue of star packs, in display order.
//   "Order.CreateOrder"  a new order (status "created") for a product and a
//                        count; answers its id and total prices.
//   "Order.GetPayResult" the paid orders of the caller (app, device, user)
//                        that were not delivered yet, each with its
//                        "orderId". Without a "credited" parameter each is
//                        reported once and then counts as delivered. With
//                        "credited" (an array of order ids the caller has
//                        credited; the first 1000 count) those of the
//                        caller become delivered and every other paid order
//                        is reported again until it is named there.
//   POST /store/confirm  form field "orderId": the device's store (the
//                        desktop substitute on Linux) reports the payment;
//                        a "created" order becomes "paid". Answers a JSON
//                        object {"code": 0, "status": ...}; an unknown id is
//                        status 404 with {"code": 1, "msg": "Unknown order"}.
//                        Confirming twice is harmless.
// The catalogue is seeded with four star packs when the table is empty;
// they are consumables ("type" 0 in their info): each can be bought again.

#include <string>

#include "server/ApiDispatcher.h"

namespace wcserver {

class Database;

class OrderService {
public:
    explicit OrderService(Database& db);

    void Register(ApiDispatcher& api, httplib::Server& http);

    // Marks a created order paid; false for an unknown id.
    bool Confirm(const std::string& orderId);
    // "created", "paid", "delivered", or "" for an unknown id.
    std::string Status(const std::string& orderId) const;

private:
    ApiDispatcher::Json GetList(const ApiDispatcher::Params& p);
    ApiDispatcher::Json CreateOrder(const ApiDispatcher::Params& p);
    ApiDispatcher::Json GetPayResult(const ApiDispatcher::Params& p);
    void SeedCatalogue();

    Database& db_;
};

}  // namespace wcserver
