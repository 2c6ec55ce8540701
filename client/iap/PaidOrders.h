#pragma once
// PaidOrders: the device's journal of paid orders, which makes every order
// the order service reports as paid credited exactly once. A service that
// does not know the "credited" parameter (below) counts an order as
// delivered as soon as it has reported it, so the game never holds a
// reported order only in memory.
//
// The journal is the plain settings entry PREF_KEY, compact JSON:
//   {"pending": [{"id": ORDER_ID, "goods": [...]}, ...],
//    "credited": [ORDER_ID, ...], "unconfirmed": [ORDER_ID, ...], "next": N}
// Two steps, each ending in one store save:
//   Record  every reported order not seen before is added to "pending"
//           (before anything else happens with the reply);
//   Credit  for each pending order, oldest first: it moves to "credited",
//           the creditor credits its goods, and one save writes both.
// A crash (even SIGKILL) after Record leaves the order pending, and the
// next Credit (at start-up) pays it; a crash inside Credit leaves either
// the old file (still pending) or the new one (credited and marked), never
// one without the other. An order id that is pending or credited already
// is never recorded again, so a service that reports an order twice pays
// it once. Orders without an id get a local one ("#" N) and are paid each
// time they are reported. The last MAX_CREDITED credited ids are kept, and
// every unconfirmed one (see below) besides.
//
// Collect tells the service which orders were credited ("unconfirmed":
// credited, and not yet named in a request the service answered), so that
// the service delivers an order only once the game has it on disk: an
// answer lost on the way (the game killed or quit with the request in
// flight) is reported again. When a collection credits new orders, one more
// collection follows at once to name them.
//
// The creditor is installed once by the game (it outlives clients); until
// then orders stay pending. It must write its credit to the settings store
// before it saves anything, and it must not throw (a creditor that throws
// leaves the order pending). Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "json/JArray.h"
#include "online/orders/VelaGamePayOrder.h"

namespace VelaPlugin {

class PaidOrders {
public:
    using JArrayPtr = Data::Json::JArrayPtr;
    using Creditor = std::function<void(const JArrayPtr& goods)>;

    static constexpr const char* PREF_KEY = "IAP_PAID_ORDERS";
    static constexpr std::size_t MAX_CREDITED = 500;

    PaidOrders() = delete;

    // Installs (or, with an empty one, removes) the creditor and credits
    // what is pending.
    static void SetCreditor(Creditor creditor);
    static bool HasCreditor();

    // Step one: records the orders not seen before and saves the store.
    static void Record(const std::vector<VelaGamePayOrder::PaidOrder>& orders);
    // Step two: credits every pending order; the goods credited, in order
    // (empty without a creditor).
    static JArrayPtr CreditPending();
    // Both steps for orders the service reported; the goods credited.
    static JArrayPtr Receive(const std::vector<VelaGamePayOrder::PaidOrder>& orders);
    // Asks the order service for its paid orders (naming the unconfirmed
    // ones), records and credits them. `done` (may be empty) gets the goods
    // credited by this call, or null when the service could not be asked or
    // its result not used.
    static void Collect(std::function<void(JArrayPtr)> done);
    // As Collect; `done` also gets the orders the service reported.
    using Orders = std::optional<std::vector<VelaGamePayOrder::PaidOrder>>;
    static void CollectOrders(std::function<void(const Orders& reported, JArrayPtr credited)> done);

    // The order is pending or was credited.
    static bool Knows(const std::string& orderId);
    static std::vector<std::string> PendingIds();
    static std::vector<std::string> UnconfirmedIds();

    static void ResetForTests();
};

}  // namespace VelaPlugin
