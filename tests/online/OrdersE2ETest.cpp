// The order calls against the reference service: catalogue, order creation
// handed to a store substitute that confirms the payment through the
// service's store endpoint, and the pay result; plus the failure rules.

#include <gtest/gtest.h>

#include "online/orders/VelaGamePayOrder.h"
#include "server/OrderService.h"
#include "tests/online/LoopbackFixture.h"

using namespace VelaPlugin;
using namespace VelaPlugin::Data::Json;

namespace {

class OrdersE2E : public online_test::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        VelaGameCenter::Init(config);
    }
    std::vector<VelaGamePayOrder> List() {
        std::optional<std::vector<VelaGamePayOrder>> got;
        VelaGamePayOrder::GetOrderList([&](auto list) { got = std::move(list); });
        EXPECT_TRUE(Run([&] { return got.has_value(); }));
        return got.value_or(std::vector<VelaGamePayOrder>{});
    }
    std::string PayResult() {
        std::optional<std::string> got;
        VelaGamePayOrder::GetPayResult(
            [&](JArrayPtr goods) { got = goods ? goods->ToString() : "null"; });
        EXPECT_TRUE(Run([&] { return got.has_value(); }));
        return got.value_or("timeout");
    }
};

TEST_F(OrdersE2E, FromCatalogueToPaidGoods) {
    std::vector<VelaGamePayOrder> list = List();
    ASSERT_EQ(list.size(), 4u);
    const VelaGamePayOrder& pack = list[1];
    EXPECT_EQ(pack.ID, 2);
    EXPECT_EQ(pack.Payload->ToString(), "[550]");
    EXPECT_EQ(pack.GooglePlayID, "wordconnect.stars_550");
    EXPECT_FLOAT_EQ(pack.UsPrice, 4.99f);

    // The store substitute: confirms the order with the service, then
    // answers like the plug-in.
    JObjectPtr request, answer;
    auto storeSubstitute = [&](JObjectPtr req, std::function<void(JObjectPtr)> done) {
        request = req;
        std::string body = "orderId=" + (*req)["orderId"]->OptString();
        engine::WebRequestPtr confirm = web.PostForm(service->BaseUrl() + "/store/confirm", body);
        ASSERT_TRUE(Run([&] { return confirm->isDone(); }));
        EXPECT_EQ(confirm->error(), "");
        auto reply = std::make_shared<JObject>();
        reply->Add("orderId", (*req)["orderId"]);
        done(reply);
    };
    auto other = JObject::Parse(R"({"productType":1,"desc":"550 stars","payType":"google"})");
    bool called = false;
    pack.StartPay(2, other, storeSubstitute, [&](JObjectPtr a) {
        answer = a;
        called = true;
    });
    ASSERT_TRUE(Run([&] { return called; }));
    ASSERT_TRUE(request && answer);
    // The order's prices (two units), not the catalogue's.
    EXPECT_FLOAT_EQ((*request)["usPrice"]->OptFloat(0), 9.98f);
    EXPECT_EQ((*request)["count"]->OptInt(0), 2);
    EXPECT_EQ((*request)["storeID"]->OptString(), "wordconnect.stars_550");
    EXPECT_EQ((*request)["type"]->OptInt(0), 1);
    EXPECT_EQ((*request)["desc"]->OptString(), "550 stars");
    EXPECT_TRUE((*request)["ext"]->IsObject());
    std::string orderId = (*request)["orderId"]->OptString();
    EXPECT_EQ(service->orders().Status(orderId), "paid");

    // Goods are reported once.
    EXPECT_EQ(PayResult(), "[550,550]");
    EXPECT_EQ(PayResult(), "[]");
    EXPECT_EQ(service->orders().Status(orderId), "delivered");
}

TEST_F(OrdersE2E, FailuresGiveEmptyOrNull) {
    // An unknown product: the service refuses, the store is never reached.
    auto bogus = JObject::Parse(
        R"({"id":99,"name":"x","payload":[1],"info":{},"usPrice":1,"cnPrice":1,"order":9})");
    VelaGamePayOrder entry(bogus);
    bool storeCalled = false, called = false;
    JObjectPtr answer = std::make_shared<JObject>();
    entry.StartPay(
        1, nullptr, [&](auto, auto) { storeCalled = true; },
        [&](JObjectPtr a) {
            answer = a;
            called = true;
        });
    ASSERT_TRUE(Run([&] { return called; }));
    EXPECT_FALSE(storeCalled);
    EXPECT_EQ(answer, nullptr);

    // Service down: an empty catalogue and no pay result.
    service.reset();
    online_test::PortHolder down;
    engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL,
                                   "http://127.0.0.1:" + std::to_string(down.port()));
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(PayResult(), "null");
}

TEST(PayOrderEntry, StrictKeysAndRestoreRequest) {
    auto full = R"({"id":3,"name":"n","payload":[5],"info":{"name":"a"},"usPrice":1.5,)"
                R"("cnPrice":9,"order":2,"googlePlayID":"g.3"})";
    VelaGamePayOrder e(JObject::Parse(full));
    EXPECT_EQ(e.AppStoreID, "");
    EXPECT_EQ(e.ToJson()->ToString(),
              R"({"id":3,"name":"n","storeID":"g.3","uid":"","usPrice":1.5,"cnPrice":9.0})");
    // Each strict key missing or of another kind fails the entry.
    for (const char* bad :
         {R"({"name":"n","payload":[],"info":{},"usPrice":1,"cnPrice":1,"order":1})",
          R"({"id":1,"name":"n","payload":{},"info":{},"usPrice":1,"cnPrice":1,"order":1})",
          R"({"id":1,"name":"n","payload":[],"info":[],"usPrice":1,"cnPrice":1,"order":1})",
          R"({"id":1,"name":5,"payload":[],"info":{},"usPrice":1,"cnPrice":1,"order":1})",
          R"({"id":1,"name":"n","payload":[],"info":{},"usPrice":1,"cnPrice":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(VelaGamePayOrder(JObject::Parse(bad)), JInvalidTypeException);
    }
}

}  // namespace

namespace {

// The goods of paid orders, read from the service's result: each order's
// payload repeated "count" times; a result asking for more goods than the
// bound is refused as a whole before anything is copied.
TEST(PayResultTest, GoodsAreRepeatedByCountWithinTheBound) {
    struct Case {
        const char* result;
        const char* goods;  // "null" when refused
    };
    const Case cases[] = {
        {R"([{"payload":[100],"count":2},{"payload":[5,7],"count":1}])", "[100,100,5,7]"},
        {R"([{"payload":[],"count":1000000}])", "[]"},
        {R"([{"payload":[1],"count":0},{"payload":[2],"count":-3}])", "[]"},
        {R"([{"payload":[1],"count":10000}])", nullptr},
        {R"([{"payload":[1,2,3],"count":2147483647}])", "null"},
        {R"([{"payload":[1],"count":9999},{"payload":[1],"count":2}])", "null"},
        {R"({"payload":[1],"count":1})", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        JArrayPtr goods = VelaGamePayOrder::ReadPayResult(JToken::Parse(c.result));
        if (!c.goods) {
            ASSERT_NE(goods, nullptr);
            EXPECT_EQ(goods->Count(), VelaGamePayOrder::MAX_PAY_GOODS);
            continue;
        }
        EXPECT_EQ(goods ? goods->ToString() : "null", c.goods);
    }
}

}  // namespace
