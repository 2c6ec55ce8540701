// The purchase module over a scripted web client (the order service) and
// the fake plug-in (payments): the catalogue, purchases, restores, the
// guarantee that a purchase reports exactly once and credits nothing when
// it fails before the payment, and the paid-order journal that credits
// every reported order exactly once (a recording creditor stands in for the
// game's).

#include <stdexcept>

#include "client/config/ClientConfig.h"
#include "client/iap/IAPModule.h"
#include "client/iap/IAPProduct.h"
#include "client/iap/PaidOrders.h"
#include "json/Json.h"
#include "tests/client_modules/ModulesTestSupport.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/FakeWebClient.h"

namespace {

using namespace VelaPlugin;
using namespace VelaPlugin::Data::Json;
using testing_support::FakeWebRequest;

// One catalogue entry as the service sends it.
std::string Entry(int id, int order, const std::string& payload = "[100]", int type = 0,
                  const std::string& extraInfo = "") {
    return "{\"id\":" + std::to_string(id) + ",\"name\":\"Pack" + std::to_string(id) +
           "\",\"payload\":" + payload + ",\"info\":{\"name\":\"Name" + std::to_string(id) +
           "\",\"desc\":\"Desc" + std::to_string(id) + "\",\"img\":\"img" + std::to_string(id) +
           "\",\"type\":" + std::to_string(type) + extraInfo + "},\"usPrice\":0.99,\"cnPrice\":6," +
           "\"order\":" + std::to_string(order) + ",\"googlePlayID\":\"gp." + std::to_string(id) +
           "\"}";
}

// Records what a purchase callback receives.
struct Outcome {
    int calls = 0;
    JArrayPtr goods;
    IAPProduct::GoodsCallback Callback() {
        return [this](JArrayPtr g) {
            ++calls;
            goods = std::move(g);
        };
    }
};

class IAPModuleTest : public modules_test::ModulesFixture {
protected:
    void SetUp() override {
        ModulesFixture::SetUp();
        engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, "http://127.0.0.1:9");
        PaidOrders::SetCreditor(
            [this](const JArrayPtr& goods) { credits.push_back(goods->ToString()); });
        client = Boot();
        ASSERT_TRUE(Client::IsInited());
        iap = client->IAP.get();
    }
    void TearDown() override {
        PaidOrders::ResetForTests();
        ModulesFixture::TearDown();
    }

public:  // also used from the case tables
    static std::string Action(const FakeWebRequest& r) {
        return online_test::FormField(r.body(), "A");
    }
    static JObjectPtr Params(const FakeWebRequest& r) {
        return JObject::Parse(online_test::FormField(r.body(), "P"));
    }
    // The first open request of `action`, or null.
    std::shared_ptr<FakeWebRequest> Open(const std::string& action) {
        for (auto& r : web.started)
            if (!r->isDone() && Action(*r) == action) return r;
        return nullptr;
    }
    int Sent(const std::string& action) const {
        int n = 0;
        for (auto& r : web.started)
            n += Action(*r) == action;
        return n;
    }
    // Answers the open request of `action` with the result `p` (JSON text).
    void Reply(const std::string& action, const std::string& p) {
        auto r = Open(action);
        ASSERT_NE(r, nullptr) << action << " was not sent";
        r->Succeed("{\"P\":" + p + "}");
        VelaGameCenter::PollRequests();
    }
    void ReplyError(const std::string& action, const std::string& error) {
        auto r = Open(action);
        ASSERT_NE(r, nullptr) << action << " was not sent";
        r->Succeed("{\"E\":\"" + error + "\"}");
        VelaGameCenter::PollRequests();
    }
    void FailTransport(const std::string& action) {
        auto r = Open(action);
        ASSERT_NE(r, nullptr) << action << " was not sent";
        r->Fail("connection refused");
        VelaGameCenter::PollRequests();
    }
    // Loads a catalogue of `entries` (JSON texts).
    void LoadCatalogue(const std::vector<std::string>& entries) {
        std::string list = "[";
        for (size_t i = 0; i < entries.size(); ++i)
            list += (i ? "," : "") + entries[i];
        list += "]";
        bool done = false;
        iap->UpdateProducts([&] { done = true; });
        Reply("Order.GetList", list);
        ASSERT_TRUE(done);
    }
    IAPModule::ProductPtr Product(int id) { return iap->Products.at(id); }
    // The order ids the open pay-results request names as credited.
    std::string Named() {
        auto r = Open("Order.GetPayResult");
        return r ? (*Params(*r))["credited"]->ToString() : "none";
    }
    // Answers the collections that name credited orders with nothing new.
    void DrainCollections() {
        while (Open("Order.GetPayResult"))
            Reply("Order.GetPayResult", "[]");
    }
    // Runs a purchase up to the plug-in's "order" call.
    int32_t StartPurchase(const IAPProduct& product, Outcome& out, bool isOnline = false) {
        product.Consumable(out.Callback(), isOnline);
        Reply("Order.CreateOrder", R"({"orderId":"o-1","usPrice":1.5,"cnPrice":9})");
        const auto* order = plugin().Last("order");
        return order ? order->Int(1) : -1;
    }

    testing_support::FakeWebClient web;
    Client* client = nullptr;
    IAPModule* iap = nullptr;
    // The goods of every order credited, in order.
    std::vector<std::string> credits;
};

// Orders paid while the game was not listening (killed or quit after the
// store's confirmation reached the service): the start-up collection pays
// them, once.
TEST_F(IAPModuleTest, ReadyCreditsTheOrdersTheServiceStillHolds) {
    EXPECT_EQ(Sent("Order.GetPayResult"), 1);
    Reply("Order.GetPayResult",
          R"([{"orderId":"a","payload":[100],"count":1},{"orderId":"b","payload":[5],"count":2}])");
    EXPECT_EQ(credits, (std::vector<std::string>{"[100]", "[5,5]"}));
    EXPECT_TRUE(PaidOrders::Knows("a"));
    EXPECT_TRUE(PaidOrders::PendingIds().empty());
    // The service is told at once which orders the game has credited.
    EXPECT_EQ(Named(), R"(["a","b"])");
    Reply("Order.GetPayResult", "[]");
    EXPECT_TRUE(PaidOrders::UnconfirmedIds().empty());
    EXPECT_EQ(Open("Order.GetPayResult"), nullptr);

    // The next start: the service reports "a" again (it must not, but a
    // service may); it is not paid twice.
    client->Destroy();
    harness.Step();
    client = Boot();
    EXPECT_EQ(Named(), "[]");
    Reply("Order.GetPayResult", R"([{"orderId":"a","payload":[100],"count":1}])");
    EXPECT_EQ(credits.size(), 2u);
    // Reported again: named again at the next collection.
    EXPECT_EQ(PaidOrders::UnconfirmedIds(), (std::vector<std::string>{"a"}));
}

// The answer naming credited orders is lost (transport failure): they are
// named again by the next collection.
TEST_F(IAPModuleTest, CreditedOrdersAreNamedUntilTheServiceAnswers) {
    Reply("Order.GetPayResult", R"([{"orderId":"a","payload":[1],"count":1}])");
    EXPECT_EQ(Named(), R"(["a"])");
    FailTransport("Order.GetPayResult");
    EXPECT_EQ(PaidOrders::UnconfirmedIds(), (std::vector<std::string>{"a"}));
    iap->QueryResults(nullptr);
    EXPECT_EQ(Named(), R"(["a"])");
    Reply("Order.GetPayResult", "[]");
    EXPECT_TRUE(PaidOrders::UnconfirmedIds().empty());
    iap->QueryResults(nullptr);
    EXPECT_EQ(Named(), "[]");

    // Still not named when more orders than the journal keeps credited ids
    // of come after it: reported again, it is not paid again.
    Reply("Order.GetPayResult", "[]");
    credits.clear();
    PaidOrders::Receive({{"b", JArray::Parse("[2]")}});
    std::vector<VelaGamePayOrder::PaidOrder> untagged(PaidOrders::MAX_CREDITED,
                                                      {"", JArray::Parse("[1]")});
    PaidOrders::Receive(untagged);
    PaidOrders::Receive({{"b", JArray::Parse("[2]")}});
    EXPECT_EQ(credits.size(), PaidOrders::MAX_CREDITED + 1);
    EXPECT_EQ(PaidOrders::UnconfirmedIds(), (std::vector<std::string>{"b"}));
}

// Orders recorded but not credited yet (no creditor, or the game died
// between the two steps) are paid when a creditor is there, once.
TEST_F(IAPModuleTest, PendingOrdersArePaidOnceACreditorIsThere) {
    PaidOrders::SetCreditor(nullptr);
    Reply("Order.GetPayResult", R"([{"orderId":"a","payload":[100],"count":1}])");
    EXPECT_EQ(PaidOrders::PendingIds(), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(credits.empty());
    // Recorded durably: the store holds it, so a process killed now keeps it.
    EXPECT_NE(engine::PlayerPrefs::GetString(PaidOrders::PREF_KEY).find("\"a\""),
              std::string::npos);

    auto record = [this](const JArrayPtr& goods) { credits.push_back(goods->ToString()); };
    PaidOrders::SetCreditor(record);
    EXPECT_EQ(credits, (std::vector<std::string>{"[100]"}));
    PaidOrders::SetCreditor(record);
    EXPECT_TRUE(PaidOrders::CreditPending()->Count() == 0);
    EXPECT_EQ(credits.size(), 1u);

    // A creditor that fails leaves the order pending.
    PaidOrders::SetCreditor([](const JArrayPtr&) { throw std::runtime_error("disk full"); });
    iap->QueryResults(nullptr);
    Reply("Order.GetPayResult", R"([{"orderId":"b","payload":[7],"count":1}])");
    EXPECT_EQ(PaidOrders::PendingIds(), (std::vector<std::string>{"b"}));
    PaidOrders::SetCreditor(record);
    EXPECT_EQ(credits, (std::vector<std::string>{"[100]", "[7]"}));
}

// Which reported orders are paid: one credit per order id however often it
// is reported (also twice in one result), every untagged order each time,
// nothing for orders that deliver nothing, and an element that cannot be
// read costs only itself.
TEST_F(IAPModuleTest, EveryReportedOrderIsPaidOnce) {
    Reply("Order.GetPayResult", "[]");  // Ready's
    struct Case {
        const char* result;
        std::vector<std::string> credited;
    } cases[] = {
        {R"([{"orderId":"x","payload":[1],"count":1},{"orderId":"x","payload":[1],"count":1}])",
         {"[1]"}},
        {R"([{"orderId":"x","payload":[1],"count":1}])", {}},
        {R"([{"payload":[2],"count":1},{"payload":[2],"count":1}])", {"[2]", "[2]"}},
        {R"([{"orderId":"y","payload":[3],"count":0},{"orderId":"z","payload":[],"count":4}])", {}},
        {R"([{"orderId":"m1","payload":"x","count":1},7,{"orderId":"m2","payload":[4],"count":2},)"
         R"({"orderId":"m3","payload":[9]},{"orderId":"m4","payload":[5],"count":1}])",
         {"[4,4]", "[5]"}},
        {R"({"orderId":"n","payload":[6],"count":1})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        credits.clear();
        JArrayPtr told;
        iap->QueryResults([&](JArrayPtr goods) { told = goods; });
        Reply("Order.GetPayResult", c.result);
        EXPECT_EQ(credits, c.credited);
        std::string all = "[";
        for (auto& g : c.credited)
            all += (all.size() > 1 ? "," : "") + g.substr(1, g.size() - 2);
        if (c.result[0] == '[') {
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->ToString(), all + "]");
        } else {
            EXPECT_EQ(told, nullptr);
        }
        DrainCollections();
    }
}

TEST_F(IAPModuleTest, InitCompletesAtOnce) {
    bool done = false;
    iap->Init([&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(IAPModuleTest, ProductsTakeTheirFieldsFromTheEntry) {
    LoadCatalogue({Entry(7, 2, "[100,5]", 1)});
    ASSERT_EQ(iap->Products.size(), 1u);
    const IAPProduct& p = *Product(7);
    EXPECT_EQ(p.ID, 7);
    EXPECT_EQ(p.Name, "Name7");
    EXPECT_EQ(p.Desc, "Desc7");
    EXPECT_EQ(p.ImgName, "img7");
    EXPECT_EQ(p.Type, IAPProductType::NonConsumable);
    EXPECT_EQ(p.Goods->ToString(), "[100,5]");
    EXPECT_FLOAT_EQ(p.USPrice, 0.99f);
    EXPECT_FLOAT_EQ(p.CNPrice, 6);
    EXPECT_EQ(p.OrderIndex, 2);
    ASSERT_TRUE(p.PayOrder.has_value());
    EXPECT_EQ(p.PayOrder->GooglePlayID, "gp.7");
    EXPECT_EQ(client->Config->TypeName, "fakepay");
    EXPECT_EQ(p.OtherInfo->ToString(), R"({"productType":1,"desc":"Desc7","payType":"fakepay"})");
}

TEST_F(IAPModuleTest, MissingInfoKeysGiveDefaultsAndOddTypesPassThrough) {
    std::string bare =
        R"({"id":3,"name":"n","payload":[],"info":{"type":5},"usPrice":1,"cnPrice":2,"order":0})";
    LoadCatalogue({bare});
    const IAPProduct& p = *Product(3);
    EXPECT_EQ(p.Name, "");
    EXPECT_EQ(p.Desc, "");
    EXPECT_EQ(p.ImgName, "");
    EXPECT_EQ(static_cast<int>(p.Type), 5);

    LoadCatalogue(
        {R"({"id":4,"name":"n","payload":[],"info":{},"usPrice":1,"cnPrice":2,"order":0})"});
    EXPECT_EQ(Product(4)->Type, IAPProductType::Consumable);
    EXPECT_EQ(iap->Products.count(3), 0u) << "a reload replaces the products wholesale";
}

TEST_F(IAPModuleTest, ProductListIsSortedByOrderIndex) {
    LoadCatalogue({Entry(10, 3), Entry(11, 1), Entry(12, 2)});
    auto list = iap->GetProductList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->OrderIndex, 1);
    EXPECT_EQ(list[1]->OrderIndex, 2);
    EXPECT_EQ(list[2]->OrderIndex, 3);
    EXPECT_EQ(list[0]->ID, 11);
}

TEST_F(IAPModuleTest, AFailedCatalogueRequestClearsTheProductsAndCompletes) {
    LoadCatalogue({Entry(1, 0)});
    bool done = false;
    iap->UpdateProducts([&] { done = true; });
    FailTransport("Order.GetList");
    EXPECT_TRUE(done);
    EXPECT_TRUE(iap->Products.empty());

    done = false;
    LoadCatalogue({Entry(1, 0)});
    iap->UpdateProducts([&] { done = true; });
    ReplyError("Order.GetList", "no such app");
    EXPECT_TRUE(done);
    EXPECT_TRUE(iap->Products.empty());
    iap->UpdateProducts(nullptr);  // an absent completion is fine
    Reply("Order.GetList", "[]");
}

TEST_F(IAPModuleTest, ADuplicateIdStopsTheUpdateWithALoggedError) {
    engine::LogCapture log;
    bool done = false;
    iap->UpdateProducts([&] { done = true; });
    Reply("Order.GetList",
          "[" + Entry(1, 0) + "," + Entry(2, 1) + "," + Entry(1, 2) + "," + Entry(3, 3) + "]");
    EXPECT_FALSE(done);
    EXPECT_EQ(iap->Products.size(), 2u);
    EXPECT_EQ(Product(1)->OrderIndex, 0) << "the first entry stays";
    EXPECT_EQ(iap->Products.count(3), 0u);
    EXPECT_TRUE(log.Contains("[IAPModule]"));
    EXPECT_TRUE(log.Contains("1"));
}

TEST_F(IAPModuleTest, AMalformedCatalogueLeavesTheProductsAndDoesNotComplete) {
    LoadCatalogue({Entry(1, 0)});
    bool done = false;
    iap->UpdateProducts([&] { done = true; });
    Reply("Order.GetList", R"([{"id":"x"}])");
    EXPECT_FALSE(done);
    EXPECT_EQ(iap->Products.size(), 1u);
}

TEST_F(IAPModuleTest, QueryResultsCreditsThePayResultsAndReportsThem) {
    JArrayPtr got;
    bool ran = false;
    iap->QueryResults([&](JArrayPtr r) { ran = true, got = r; });
    // Two are open now: Ready's and this one; the first answer goes to Ready.
    Reply("Order.GetPayResult", "[]");
    Reply("Order.GetPayResult", R"([{"payload":[100],"count":2},{"payload":[50,10],"count":1}])");
    ASSERT_TRUE(ran);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->ToString(), "[100,100,50,10]");
    EXPECT_EQ(credits, (std::vector<std::string>{"[100,100]", "[50,10]"}));

    ran = false;
    iap->QueryResults([&](JArrayPtr r) { ran = true, got = r; });
    FailTransport("Order.GetPayResult");
    EXPECT_TRUE(ran);
    EXPECT_EQ(got, nullptr);
    iap->UpdateResults(std::make_shared<JArray>());  // accepted, nothing happens
}

// A successful purchase: order, payment, pay results, catalogue reload, and
// only then the caller.
TEST_F(IAPModuleTest, ASuccessfulPurchaseReloadsTheCatalogueBeforeTheCallerIsTold) {
    LoadCatalogue({Entry(1, 0, "[100]")});
    Reply("Order.GetPayResult", "[]");  // Ready's
    Outcome out;
    Product(1)->Consumable(out.Callback(), false);

    auto create = Open("Order.CreateOrder");
    ASSERT_NE(create, nullptr);
    JObjectPtr p = Params(*create);
    EXPECT_EQ((*p)["id"]->OptInt(0), 1);
    EXPECT_EQ((*p)["count"]->OptInt(0), 1);
    EXPECT_EQ((*p)["payType"]->OptString(), "fakepay");
    EXPECT_EQ((*p)["udid"]->OptString(), "device-42");
    Reply("Order.CreateOrder", R"({"orderId":"o-1","usPrice":1.5,"cnPrice":9})");

    const auto* order = plugin().Last("order");
    ASSERT_NE(order, nullptr);
    JObjectPtr req = JObject::Parse(order->Str(0));
    EXPECT_EQ((*req)["orderId"]->OptString(), "o-1");
    EXPECT_EQ((*req)["storeID"]->OptString(), "gp.1");
    EXPECT_EQ((*req)["desc"]->OptString(), "Desc1");
    EXPECT_EQ((*req)["type"]->OptInt(-1), 0);
    EXPECT_EQ((*req)["ext"]->ToString(), "{}");
    EXPECT_EQ(Sent("Order.GetPayResult"), 1);

    plugin().Answer(order->Int(1), R"({"paid":true})");
    EXPECT_EQ(out.calls, 0);
    Reply("Order.GetPayResult", R"([{"orderId":"o-1","payload":[100],"count":1}])");
    EXPECT_EQ(credits, (std::vector<std::string>{"[100]"})) << "credited before the reload";
    EXPECT_EQ(out.calls, 0) << "the catalogue is reloaded first";
    Reply("Order.GetList", "[" + Entry(1, 0, "[100]") + "," + Entry(2, 1) + "]");
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(credits.size(), 1u);
    ASSERT_NE(out.goods, nullptr);
    EXPECT_EQ(out.goods->ToString(), "[100]");
    EXPECT_EQ(iap->Products.size(), 2u);
}

TEST_F(IAPModuleTest, APaymentAnswerThatIsNotAnObjectFailsWithoutAskingForResults) {
    LoadCatalogue({Entry(1, 0)});
    int before = Sent("Order.GetPayResult");
    Outcome out;
    int32_t id = StartPurchase(*Product(1), out);
    ASSERT_GT(id, 0);
    plugin().Answer(id, "cancelled");
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.goods, nullptr);
    EXPECT_EQ(Sent("Order.GetPayResult"), before);
}

TEST_F(IAPModuleTest, OnlinePurchaseYieldsAnEmptyArrayAndNoResultsRequest) {
    LoadCatalogue({Entry(1, 0)});
    int before = Sent("Order.GetPayResult");
    Outcome out;
    int32_t id = StartPurchase(*Product(1), out, true);
    plugin().Answer(id, "{}");
    EXPECT_EQ(out.calls, 1);
    ASSERT_NE(out.goods, nullptr);
    EXPECT_EQ(out.goods->Count(), 0);
    EXPECT_EQ(Sent("Order.GetPayResult"), before);
    EXPECT_EQ(Open("Order.GetList"), nullptr);
}

TEST_F(IAPModuleTest, FailedOrderCreationNeverReachesThePlugin) {
    LoadCatalogue({Entry(1, 0)});
    struct Case {
        const char* name;
        std::function<void(IAPModuleTest&)> answer;
    } cases[] = {
        {"transport", [](IAPModuleTest& t) { t.FailTransport("Order.CreateOrder"); }},
        {"service error", [](IAPModuleTest& t) { t.ReplyError("Order.CreateOrder", "sold out"); }},
        {"array result", [](IAPModuleTest& t) { t.Reply("Order.CreateOrder", "[1]"); }},
    };
    for (auto& c : cases) {
        Outcome out;
        Product(1)->Consumable(out.Callback(), false);
        c.answer(*this);
        EXPECT_EQ(out.calls, 1) << c.name;
        EXPECT_EQ(out.goods, nullptr) << c.name;
        EXPECT_EQ(plugin().Count("order"), 0) << c.name;
    }
}

// The order just paid is not in the pay results yet (the store's
// confirmation reaches the service late, or the service cannot be asked):
// the results are asked for again on real time, and the order is paid as
// soon as it is reported; if it never is within the retries, the caller
// hears what was credited (null when the service never answered).
TEST_F(IAPModuleTest, APaidOrderNotReportedYetIsAskedForAgain) {
    LoadCatalogue({Entry(1, 0)});
    Reply("Order.GetPayResult", "[]");  // Ready's
    const double waits = [] {
        double sum = 0;
        for (double d : IAPProduct::COLLECT_RETRY_SECONDS)
            sum += d;
        return sum;
    }();
    struct Case {
        const char* name;
        int lateAt;  // the collection that finds the order (0: none)
        bool reachable;
        const char* told;
    } cases[] = {
        {"reported at the third", 3, true, "[100]"},
        {"never reported", 0, true, "[]"},
        {"service down, then reported", 2, false, "[100]"},
        {"service always down", 0, false, "null"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        credits.clear();
        Outcome out;
        Product(1)->Consumable(out.Callback(), false);
        const std::string id = "late-" + std::to_string(++serial);
        Reply("Order.CreateOrder", R"({"orderId":")" + id + R"(","usPrice":1,"cnPrice":6})");
        plugin().Answer(plugin().Last("order")->Int(1), "{}");
        const int collections = static_cast<int>(IAPProduct::COLLECT_RETRY_SECONDS.size()) + 1;
        for (int n = 1; n <= collections; ++n) {
            ASSERT_NE(Open("Order.GetPayResult"), nullptr) << "collection " << n;
            if (n == c.lateAt)
                Reply("Order.GetPayResult",
                      R"([{"orderId":")" + id + R"(","payload":[100],"count":1}])");
            else if (c.reachable)
                Reply("Order.GetPayResult", "[]");
            else
                FailTransport("Order.GetPayResult");
            if (n == c.lateAt || n == collections) break;
            EXPECT_EQ(out.calls, 0);
            harness.Run(0.5);
            EXPECT_EQ(Open("Order.GetPayResult"), nullptr) << "not before its wait";
            harness.Run(IAPProduct::COLLECT_RETRY_SECONDS[n - 1]);
        }
        DrainCollections();
        if (std::string(c.told) != "null") Reply("Order.GetList", "[" + Entry(1, 0) + "]");
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.goods ? out.goods->ToString() : "null", c.told);
        EXPECT_EQ(credits.size(), c.lateAt ? 1u : 0u);
        harness.Run(waits);
        EXPECT_EQ(Open("Order.GetPayResult"), nullptr) << "no collection after the last";
    }
}

// The bridge call fails (the plug-in lacks "order"): the purchase reports
// null once; an answer that still turns up for its callback id is ignored.
TEST_F(IAPModuleTest, AFailingBridgeCallReportsNullOnceAndALateAnswerIsIgnored) {
    LoadCatalogue({Entry(1, 0)});
    Reply("Order.GetPayResult", "[]");  // Ready's
    plugin().failing.insert("order");
    engine::LogCapture log;
    Outcome out;
    int32_t id = StartPurchase(*Product(1), out);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.goods, nullptr);
    EXPECT_TRUE(log.Contains("[IAPProduct]"));

    ASSERT_GT(id, 0);
    plugin().Answer(id, R"({"paid":true})");
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(Open("Order.GetPayResult"), nullptr) << "nothing is credited";
}

// The catalogue reload after a payment fails (a duplicate id, an entry
// that cannot be read, no answer): the goods were credited before it, once,
// and the caller is told them, once.
TEST_F(IAPModuleTest, AFailedReloadAfterAPaymentChangesNothingAboutTheCredit) {
    LoadCatalogue({Entry(1, 0)});
    Reply("Order.GetPayResult", "[]");  // Ready's
    struct Case {
        const char* name;
        std::function<void(IAPModuleTest&)> reload;
    } cases[] = {
        {"duplicate",
         [](IAPModuleTest& t) {
             t.Reply("Order.GetList", "[" + Entry(1, 0) + "," + Entry(1, 1) + "]");
         }},
        {"unreadable", [](IAPModuleTest& t) { t.Reply("Order.GetList", R"([{"id":"x"}])"); }},
        {"transport", [](IAPModuleTest& t) { t.FailTransport("Order.GetList"); }},
    };
    int serial = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        credits.clear();
        LoadCatalogue({Entry(1, 0)});
        Outcome out;
        Product(1)->Consumable(out.Callback(), false);
        const std::string id = "r-" + std::to_string(++serial);
        Reply("Order.CreateOrder", R"({"orderId":")" + id + R"(","usPrice":1,"cnPrice":6})");
        plugin().Answer(plugin().Last("order")->Int(1), "{}");
        Reply("Order.GetPayResult", R"([{"orderId":")" + id + R"(","payload":[100],"count":1}])");
        EXPECT_EQ(credits, (std::vector<std::string>{"[100]"}));
        DrainCollections();
        c.reload(*this);
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.goods ? out.goods->ToString() : "null", "[100]");
        EXPECT_EQ(credits.size(), 1u);
    }
}

// The game goes away while it reloads the catalogue after a payment (the
// pay results already in): the goods were credited before the reload, and
// the next start pays nothing more, even when the service reports the
// order again.
TEST_F(IAPModuleTest, GoingAwayDuringTheReloadAfterAPaymentPaysOnce) {
    LoadCatalogue({Entry(1, 0)});
    Reply("Order.GetPayResult", "[]");  // Ready's
    Outcome out;
    plugin().Answer(StartPurchase(*Product(1), out), "{}");
    Reply("Order.GetPayResult", R"([{"orderId":"o-1","payload":[100],"count":1}])");
    ASSERT_NE(Open("Order.GetList"), nullptr);
    EXPECT_EQ(credits, (std::vector<std::string>{"[100]"}));
    DrainCollections();
    client->Destroy();
    harness.Step();
    Reply("Order.GetList", "[" + Entry(1, 0) + "]");
    EXPECT_EQ(out.calls, 1) << "told once, with the goods";
    ASSERT_NE(out.goods, nullptr);
    EXPECT_EQ(out.goods->ToString(), "[100]");

    client = Boot();
    iap = client->IAP.get();
    Reply("Order.GetPayResult", R"([{"orderId":"o-1","payload":[100],"count":1}])");
    EXPECT_EQ(credits, (std::vector<std::string>{"[100]"}));
}

TEST_F(IAPModuleTest, AProductWithoutAnEntryFailsAtOnce) {
    IAPProduct none;
    EXPECT_FALSE(none.PayOrder.has_value());
    EXPECT_EQ(none.ID, 0);
    EXPECT_EQ(none.OtherInfo, nullptr);
    Outcome bought, restored;
    none.Consumable(bought.Callback(), false);
    none.Restore(restored.Callback());
    EXPECT_EQ(bought.calls, 1);
    EXPECT_EQ(bought.goods, nullptr);
    EXPECT_EQ(restored.calls, 1);
    EXPECT_EQ(restored.goods, nullptr);
    EXPECT_EQ(Open("Order.CreateOrder"), nullptr);
    none.Consumable(nullptr, false);  // absent callback: dropped silently
}

TEST_F(IAPModuleTest, WithoutACallbackThePurchaseStillProceeds) {
    LoadCatalogue({Entry(1, 0)});
    Reply("Order.GetPayResult", "[]");  // Ready's
    Product(1)->Consumable(nullptr, false);
    Reply("Order.CreateOrder", R"({"orderId":"o-2","usPrice":1,"cnPrice":6})");
    ASSERT_EQ(plugin().Count("order"), 1);
    plugin().Answer(plugin().Last("order")->Int(1), "{}");
    Reply("Order.GetPayResult", R"([{"payload":[100],"count":1}])");
    Reply("Order.GetList", "[" + Entry(1, 0) + "]");
}

// The shop copies the list before buying; a reload that replaces the
// products while the purchase is in flight does not disturb it.
TEST_F(IAPModuleTest, APurchaseInFlightSurvivesTheReplacementOfItsProduct) {
    LoadCatalogue({Entry(1, 0)});
    Reply("Order.GetPayResult", "[]");  // Ready's
    Outcome out;
    auto product = Product(1);
    product->Consumable(out.Callback(), false);
    LoadCatalogue({});  // the product is dropped by the module
    product.reset();
    Reply("Order.CreateOrder", R"({"orderId":"o-3","usPrice":1,"cnPrice":6})");
    plugin().Answer(plugin().Last("order")->Int(1), "{}");
    Reply("Order.GetPayResult", R"([{"payload":[30],"count":2}])");
    Reply("Order.GetList", "[" + Entry(1, 0) + "]");
    EXPECT_EQ(out.calls, 1);
    ASSERT_NE(out.goods, nullptr);
    EXPECT_EQ(out.goods->ToString(), "[30,30]");
}

TEST_F(IAPModuleTest, TwoPurchasesInFlightEachKeepTheirCallback) {
    LoadCatalogue({Entry(1, 0), Entry(2, 1)});
    Reply("Order.GetPayResult", "[]");  // Ready's
    Outcome a, b;
    Product(1)->Consumable(a.Callback(), true);
    Product(2)->Consumable(b.Callback(), true);
    Reply("Order.CreateOrder", R"({"orderId":"a","usPrice":1,"cnPrice":6})");
    int32_t idA = plugin().Last("order")->Int(1);
    Reply("Order.CreateOrder", R"({"orderId":"b","usPrice":1,"cnPrice":6})");
    int32_t idB = plugin().Last("order")->Int(1);
    plugin().Answer(idB, "no");
    plugin().Answer(idA, "{}");
    EXPECT_EQ(a.calls, 1);
    ASSERT_NE(a.goods, nullptr);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(b.goods, nullptr);
}

TEST_F(IAPModuleTest, RestoreOfAConsumableFailsAndLogs) {
    LoadCatalogue({Entry(1, 0, "[100]", 0)});
    engine::LogCapture log;
    Outcome out;
    Product(1)->Restore(out.Callback());
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.goods, nullptr);
    EXPECT_TRUE(log.Contains("This Product is not NonConsumable, can not restore!"));
    EXPECT_EQ(plugin().Count("restore"), 0);
}

TEST_F(IAPModuleTest, RestoreOfANonConsumableYieldsItsGoods) {
    LoadCatalogue({Entry(5, 0, "[1,2]", 1)});
    Outcome out;
    Product(5)->Restore(out.Callback());
    const auto* call = plugin().Last("restore");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Str(0), Product(5)->PayOrder->ToJson()->ToString());
    EXPECT_EQ(out.calls, 0);
    plugin().Answer(call->Int(1), R"({"whatever":"content"})");
    EXPECT_EQ(out.calls, 1);
    ASSERT_NE(out.goods, nullptr);
    EXPECT_EQ(out.goods->ToString(), "[1,2]");

    Outcome failed;
    Product(5)->Restore(failed.Callback());
    plugin().Answer(plugin().Last("restore")->Int(1), "");
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(failed.goods, nullptr);

    plugin().failing.insert("restore");
    Outcome broken;
    Product(5)->Restore(broken.Callback());
    EXPECT_EQ(broken.calls, 1);
    EXPECT_EQ(broken.goods, nullptr);
}

TEST_F(IAPModuleTest, AReplyAfterTheModuleIsGoneIsDropped) {
    iap->UpdateProducts([] { FAIL() << "the module is gone"; });
    client->Destroy();
    harness.Step();
    ASSERT_EQ(Client::Ins, nullptr);
    client = nullptr;
    iap = nullptr;
    Reply("Order.GetList", "[" + Entry(1, 0) + "]");
}

}  // namespace
