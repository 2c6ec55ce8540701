/*
 * Sells star packs through orders kept in the database, whose status moves one way: created, paid,
 * delivered. CreateOrder inserts the row, Confirm marks it paid when the store endpoint is called,
 * and GetPayResult reports paid rows and moves them to delivered. Both moves are UPDATEs that name
 * the status they expect, so a repeated or competing call changes nothing. The constructor seeds
 * the catalogue first, since CreateOrder accepts only ids found in the products table.
 */
#include "server/OrderService.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstddef>

#include "server/Database.h"
#include "server/RandomId.h"

namespace wcserver {

using namespace VelaPlugin::Data::Json;

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Str(const JObjectPtr& p, const char* key) {
    return (*p)[key]->OptString();
}

double Cents(double v) {
    // Rounds to two decimals: three packs at 0.99 come to about 297 cents, which round() makes
    // whole before the division gives 2.97. Without it the binary error of the multiplication
    // could show in the price.
    return std::round(v * 100.0) / 100.0;
}

constexpr int kMaxCount = 99;
// Order ids one pay-results call may name; more are left for the next call.
constexpr std::size_t kMaxNamed = 1000;

}  // namespace

OrderService::OrderService(Database& db) : db_(db) {
    SeedCatalogue();
}

void OrderService::SeedCatalogue() {
    db_.Transaction([&] {
        // A single row is enough to stop the seeding, so editing the packs below has no effect on
        // a database that already holds products.
        if (!db_.Query("SELECT 1 FROM products LIMIT 1").empty()) return;
        struct Pack {
            std::int64_t id;
            const char* name;
            int stars;
            double us, cn;
        };
        const Pack packs[] = {{1, "stars_100", 100, 0.99, 6},
                              {2, "stars_550", 550, 4.99, 30},
                              {3, "stars_1200", 1200, 9.99, 68},
                              {4, "stars_2500", 2500, 19.99, 128}};
        std::int64_t order = 0;
        for (const Pack& pk : packs) {
            auto info = std::make_shared<JObject>();
            info->Add("name", std::to_string(pk.stars) + " stars");
            info->Add("desc", "A pack of " + std::to_string(pk.stars) + " stars");
            info->Add("img", "shop/stars_" + std::to_string(pk.id));
            info->Add("type", 0);  // consumable: a pack can be bought again
            // The payload is a JSON array with the stars of one pack, [100] for pack 1.
            // GetPayResult returns it next to the order's count, so it is not multiplied by the
            // count.
            auto payload = std::make_shared<JArray>();
            payload->Add(pk.stars);
            db_.Exec(
                "INSERT INTO products (id, name, payload, info, us_price, cn_price,"
                " display_order, app_store_id, google_play_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                " ON CONFLICT (id) DO NOTHING",  // another process seeded it meanwhile
                {pk.id, std::string(pk.name), payload->ToString(), info->ToString(), pk.us, pk.cn,
                 ++order, std::string(""), "wordconnect." + std::string(pk.name)});
        }
    });
}

void OrderService::Register(ApiDispatcher& api, httplib::Server& http) {
    api.Add("Order.GetList", [this](const ApiDispatcher::Params& p) { return GetList(p); });
    api.Add("Order.CreateOrder", [this](const ApiDispatcher::Params& p) { return CreateOrder(p); });
    api.Add("Order.GetPayResult",
            [this](const ApiDispatcher::Params& p) { return GetPayResult(p); });

    http.Post("/store/confirm", [this](const httplib::Request& req, httplib::Response& res) {
        std::string id = req.has_param("orderId") ? req.get_param_value("orderId") : "";
        auto reply = std::make_shared<JObject>();
        // Confirm is also true for an order already paid or delivered, so the status is read anew
        // instead of being taken as "paid". A missing field leaves id empty, which ends in the
        // 404.
        if (!Confirm(id)) {
            res.status = 404;
            reply->Add("code", 1);
            reply->Add("msg", "Unknown order");
        } else {
            reply->Add("code", 0);
            reply->Add("status", Status(id));
        }
        res.set_content(reply->ToString(), "application/json; charset=utf-8");
    });
}

ApiDispatcher::Json OrderService::GetList(const ApiDispatcher::Params&) {
    auto list = std::make_shared<JArray>();
    for (auto& row : db_.Query(
             "SELECT id, name, payload, info, us_price, cn_price, display_order, app_store_id,"
             " google_play_id FROM products ORDER BY display_order, id")) {
        auto e = std::make_shared<JObject>();
        // The indexes follow the column order of the SELECT above and must change with it.
        e->Add("id", static_cast<std::int32_t>(Database::Int(row[0])));
        e->Add("name", Database::Text(row[1]));
        e->Add("payload", JArray::OptParse(Database::Text(row[2]), std::make_shared<JArray>()));
        e->Add("info", JObject::OptParse(Database::Text(row[3])));
        e->Add("usPrice", Database::Real(row[4]));
        e->Add("cnPrice", Database::Real(row[5]));
        e->Add("order", static_cast<std::int32_t>(Database::Int(row[6])));
        e->Add("appStoreID", Database::Text(row[7]));
        e->Add("googlePlayID", Database::Text(row[8]));
        list->Add(e);
    }
    return list;
}

ApiDispatcher::Json OrderService::CreateOrder(const ApiDispatcher::Params& p) {
    auto id = (*p)["id"]->GetInt();
    auto count = (*p)["count"]->GetInt();
    if (!id) throw ApiError("Unknown product");
    // Accepts 1 to 99: counts of 0 and 100 are refused before the database is asked.
    if (!count || *count < 1 || *count > kMaxCount) throw ApiError("Bad count");
    auto rows =
        db_.Query("SELECT us_price, cn_price FROM products WHERE id = ?", {std::int64_t{*id}});
    if (rows.empty()) throw ApiError("Unknown product");
    // Prices come from the products table, not from the request, and the totals are stored in the
    // order, so a later price change leaves it alone. Three of pack 2 give 4.99 * 3 = 14.97 and 30
    // * 3 = 90.
    double us = Cents(Database::Real(rows[0][0]) * *count);
    double cn = Cents(Database::Real(rows[0][1]) * *count);
    std::string orderId = RandomId::Hex(16);
    db_.Exec(
        "INSERT INTO orders (order_id, app_id, udid, uid, product_id, count, pay_type, us_price,"
        " cn_price, status, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'created', ?)",
        {orderId, Str(p, "appId"), Str(p, "udid"), Str(p, "uid"), std::int64_t{*id},
         std::int64_t{*count}, Str(p, "payType"), us, cn, Now()});
    auto ret = std::make_shared<JObject>();
    ret->Add("orderId", orderId);
    ret->Add("usPrice", us);
    ret->Add("cnPrice", cn);
    auto ext = std::make_shared<JObject>();
    ext->Add("store", "desktop");
    ret->Add("ext", ext);
    return ret;
}

ApiDispatcher::Json OrderService::GetPayResult(const ApiDispatcher::Params& p) {
    auto list = std::make_shared<JArray>();
    // A caller that names the orders it has credited takes delivery by
    // naming them; the others are reported again until it does.
    JArrayPtr credited = (*p)["credited"]->GetArray();
    db_.Transaction([&] {
        // Counts string ids only, since the type test comes first in the condition. The 1000th
        // still passes with named at 999; further ones are ignored and their orders stay paid. The
        // update also matches app, device and user, so naming another caller's order has no
        // effect.
        std::size_t named = 0;
        if (credited)
            for (const JTokenPtr& id : *credited)
                if (auto orderId = id->GetString(); orderId && named++ < kMaxNamed)
                    db_.Exec(
                        "UPDATE orders SET status = 'delivered' WHERE order_id = ? AND"
                        " status = 'paid' AND app_id = ? AND udid = ? AND uid = ?",
                        {*orderId, Str(p, "appId"), Str(p, "udid"), Str(p, "uid")});
        // Runs after the updates above, so orders just named are no longer 'paid' and drop out of
        // this reply. An empty "credited" array marks nothing and still keeps the reported rows
        // paid.
        auto rows = db_.Query(
            "SELECT o.order_id, p.payload, o.count FROM orders o JOIN products p"
            " ON p.id = o.product_id WHERE o.status = 'paid' AND o.app_id = ? AND o.udid = ?"
            " AND o.uid = ? ORDER BY o.paid, o.order_id",
            {Str(p, "appId"), Str(p, "udid"), Str(p, "uid")});
        for (auto& row : rows) {
            // Without "credited" the report is the delivery. Another service
            // process may deliver the same order at the same moment: only
            // the one whose update changes the row reports it.
            if (!credited && db_.Exec("UPDATE orders SET status = 'delivered' WHERE order_id = ?"
                                      " AND status = 'paid'",
                                      {Database::Text(row[0])}) != 1)
                continue;
            auto e = std::make_shared<JObject>();
            e->Add("orderId", Database::Text(row[0]));
            e->Add("payload", JArray::OptParse(Database::Text(row[1]), std::make_shared<JArray>()));
            e->Add("count", static_cast<std::int32_t>(Database::Int(row[2])));
            list->Add(e);
        }
    });
    return list;
}

bool OrderService::Confirm(const std::string& orderId) {
    if (orderId.empty()) return false;
    // The status condition keeps the first payment time on a second confirmation and stops a
    // delivered order from turning paid and being reported again.
    db_.Exec(
        "UPDATE orders SET status = 'paid', paid = ? WHERE order_id = ? AND status = 'created'",
        {Now(), orderId});
    return !Status(orderId).empty();
}

std::string OrderService::Status(const std::string& orderId) const {
    auto rows = db_.Query("SELECT status FROM orders WHERE order_id = ?", {orderId});
    return rows.empty() ? "" : Database::Text(rows[0][0]);
}

}  // namespace wcserver
