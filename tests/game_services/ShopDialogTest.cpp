// The shop: the catalogue becomes one row per product, a row's button runs
// the purchase end to end (order service on a scripted web client, payment
// on the scripted plug-in) and its goods are credited once, before the
// catalogue reload and even after the shop has closed; the goods rule, the
// free-stars video and its star flight.

#include "client/iap/IAPModule.h"
#include "client/iap/PaidOrders.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "json/JArray.h"
#include "json/JObject.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "services/ads/AdController.h"
#include "services/audio/AdSilence.h"
#include "services/audio/Sound.h"
#include "services/dialogs/DialogController.h"
#include "services/shop/ShopDialog.h"
#include "services/shop/ShopDialogTemplate.h"
#include "services/stars/CurrencyController.h"
#include "services/stars/GameStaticData.h"
#include "services/stars/StarPool.h"
#include "tests/game_services/ServicesTestSupport.h"
#include "tests/online/OnlineTestSupport.h"

namespace {

using VelaPlugin::VelaGameCenter;
using VelaPlugin::Data::Json::JArray;
using VelaPlugin::Data::Json::JObject;

constexpr const char* kCatalogue =
    R"([{"id":3,"name":"chest","payload":[1200],"info":{"name":"Chest of stars"},"usPrice":9.99,"cnPrice":68,"order":3},)"
    R"({"id":1,"name":"handful","payload":[100],"info":{"name":"Handful of stars"},"usPrice":0.99,"cnPrice":6,"order":1},)"
    R"({"id":2,"name":"bag","payload":[550],"info":{},"usPrice":4.99,"cnPrice":30,"order":2}])";

class ShopTest : public services_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, "http://127.0.0.1:9/");
        engine::WebClient::SetCurrent(&web);
        ShopDialog::InstallCreditor();  // as the game's services do
        Boot();
        web.sent.clear();  // what the boot asked for (pay results, reports) is not ours
        ads = Node("Ads")->AddComponent<AdController>();
        dialogs = Node("Dialogs")->AddComponent<DialogController>();
        ShopDialogTemplate::Install(*dialogs);
        harness.Step();
    }
    void TearDown() override {
        ServicesFixture::TearDown();
        VelaPlugin::PaidOrders::ResetForTests();
        VelaGameCenter::ResetForTests();
        engine::WebClient::SetCurrent(nullptr);
    }

    ShopDialog* Open() {
        dialogs->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT);
        auto* shop = dynamic_cast<ShopDialog*>(dialogs->current);
        harness.Step();  // Start: the module reloads its catalogue
        return shop;
    }
    // Answers the oldest request, which must be `action`, with the result `p`.
    // The order-service requests sent so far (the game center's own
    // reports go on beside them and are left alone).
    std::vector<std::shared_ptr<online_test::FakeRequest>> Orders() const {
        std::vector<std::shared_ptr<online_test::FakeRequest>> out;
        for (auto& r : web.sent)
            if (Action(*r).rfind("Order.", 0) == 0) out.push_back(r);
        return out;
    }
    static std::string Action(const online_test::FakeRequest& r) {
        return online_test::FormField(r.body(), "A");
    }
    // Answers the oldest order request, which must be `action`, with the
    // result `p` (or fails it when `p` is empty).
    void Reply(const std::string& action, const std::string& p) {
        auto orders = Orders();
        ASSERT_FALSE(orders.empty()) << "no request for " << action;
        auto req = orders.front();
        std::erase(web.sent, req);
        ASSERT_EQ(Action(*req), action);
        if (p.empty())
            req->Fail("HTTP/1.1 500 Internal Server Error");
        else
            req->Reply(R"({"P":)" + p + "}");
        VelaGameCenter::PollRequests();
        harness.Step();
    }
    std::string LastParams() const { return online_test::FormField(Orders().back()->body(), "P"); }
    static engine::Node* Products(ShopDialog* shop) { return shop->node()->Find("Card/Products"); }
    static engine::Node* Row(ShopDialog* shop, int id) {
        return Products(shop)->Find("Product_" + std::to_string(id));
    }
    static std::string TextOf(engine::Node* n) {
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Runs a purchase of product `id` up to the plug-in's payment answer.
    void BuyUpToPayment(ShopDialog* shop, int id) {
        std::vector<engine::Button*> buttons;
        Row(shop, id)->GetComponentsInChildren(buttons);
        ASSERT_EQ(buttons.size(), 1u);
        buttons[0]->Click();
        ASSERT_EQ(Orders().size(), 1u);
        auto p = JObject::Parse(LastParams());
        EXPECT_EQ((*p)["id"]->OptInt(0), id);
        Reply("Order.CreateOrder", R"({"orderId":"o-1","usPrice":4.99,"cnPrice":30})");
        ASSERT_EQ(Count("order"), 1);
    }
    int PurchaseBroadcasts() const { return purchases; }

    online_test::FakeWebClient web;
    AdController* ads = nullptr;
    DialogController* dialogs = nullptr;
    int purchases = 0;
};

TEST_F(ShopTest, TheCatalogueBecomesOneRowPerProductInDisplayOrder) {
    ShopDialog* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->productList.empty());
    EXPECT_EQ(TextOf(Products(shop)->Find("Empty/Text")), "Loading offers\u2026");
    ASSERT_EQ(Orders().size(), 1u);
    Reply("Order.GetList", kCatalogue);
    ASSERT_EQ(shop->productList.size(), 3u);
    EXPECT_EQ(ShopProduct(shop->productList[0]).ID, 1);
    EXPECT_EQ(ShopProduct(shop->productList[1]).ID, 2);
    EXPECT_EQ(ShopProduct(shop->productList[2]).ID, 3);

    engine::Node* products = Products(shop);
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->ChildCount(), 3u);
    EXPECT_EQ(products->Child(0)->name(), "Product_1");
    EXPECT_EQ(products->Child(2)->name(), "Product_3");
    EXPECT_EQ(TextOf(Row(shop, 1)->Find("Stars")), "100 stars");
    EXPECT_EQ(TextOf(Row(shop, 1)->Find("Name")), "Handful of stars");
    EXPECT_EQ(Row(shop, 2)->Find("Name"), nullptr);  // no display name
    EXPECT_EQ(TextOf(Row(shop, 3)->Find("$9.99Button/Label")), "$9.99");
    // The rows sit one under the other.
    EXPECT_GT(Row(shop, 1)->WorldPosition().y, Row(shop, 2)->WorldPosition().y);
    EXPECT_GT(Row(shop, 2)->WorldPosition().y, Row(shop, 3)->WorldPosition().y);
}

TEST_F(ShopTest, AnEmptyCatalogueSaysSo) {
    ShopDialog* shop = Open();
    Reply("Order.GetList", "");
    EXPECT_TRUE(shop->productsLoaded);
    EXPECT_EQ(TextOf(Products(shop)->Find("Empty/Text")), "No offers right now");
}

TEST_F(ShopTest, EveryReloadReplacesTheRows) {
    ShopDialog* shop = Open();
    Reply("Order.GetList", kCatalogue);
    auto product = std::make_shared<VelaPlugin::IAPProduct>();
    product->ID = 7;
    product->Goods = JArray::Parse("[5]");
    shop->productList = {product};
    shop->onProductsChanged();
    harness.Step();
    engine::Node* products = Products(shop);
    ASSERT_EQ(products->ChildCount(), 1u);
    EXPECT_EQ(products->Child(0)->name(), "Product_7");
    EXPECT_EQ(TextOf(Row(shop, 7)->Find("Stars")), "5 stars");
    EXPECT_EQ(ShopDialogTemplate::GoodsStars(*shop, 7), 5);
}

// A long catalogue shares the room of six rows: the card stays on screen.
TEST_F(ShopTest, ALongCatalogueStillFitsTheScreen) {
    ShopDialog* shop = Open();
    shop->productList.clear();
    for (int id = 1; id <= 12; ++id) {
        auto p = std::make_shared<VelaPlugin::IAPProduct>();
        p->ID = id;
        p->Name = "Pack " + std::to_string(id);
        p->Goods = JArray::Parse("[10]");
        p->USPrice = 0.99f;
        shop->productList.push_back(p);
    }
    shop->onProductsChanged();
    harness.Step();
    engine::Node* card = shop->node()->Find("Card");
    EXPECT_LE(card->Size().y, 1800);
    ASSERT_EQ(Products(shop)->ChildCount(), 12u);
    float previous = 1e9f;
    for (int id = 1; id <= 12; ++id) {
        float y = Row(shop, id)->WorldPosition().y;
        EXPECT_LT(y, previous) << id;
        previous = y;
    }
    float bottom = card->WorldPosition().y - card->Size().y / 2;
    EXPECT_GT(Row(shop, 12)->WorldPosition().y - Row(shop, 12)->Size().y / 2,
              bottom + 160);  // above the close button
}

TEST_F(ShopTest, APurchaseCreditsItsGoodsAndRemovesAds) {
    EventCenter::AddListener(EventDefine::PurchaseSuc,
                             CallBack<>(this, "count", [this] { ++purchases; }));
    int before = CurrencyController::GetBalance();
    ShopDialog* shop = Open();
    Reply("Order.GetList", kCatalogue);
    BuyUpToPayment(shop, 2);
    auto* order = plugin().Last("order");
    auto request = JObject::Parse(std::get<std::string>(order->args.at(0)));
    EXPECT_EQ((*request)["orderId"]->OptString(), "o-1");
    plugin().proxy->onCallback(std::get<int32_t>(order->args.at(1)), R"({"ok":true})");
    Reply("Order.GetPayResult", R"([{"orderId":"o-1","payload":[550],"count":1}])");
    // Credited at once: the catalogue reload decides nothing about it.
    EXPECT_EQ(CurrencyController::GetBalance(), before + 550);
    EXPECT_EQ(PurchaseBroadcasts(), 1);
    EXPECT_TRUE(AdController::IsRemovedAd());
    EXPECT_FALSE(ads->isNeedTimer);
    Reply("Order.GetPayResult", "[]");  // the service hears o-1 was credited
    Reply("Order.GetList", kCatalogue);
    EXPECT_EQ(CurrencyController::GetBalance(), before + 550);
    EXPECT_EQ(PurchaseBroadcasts(), 1);
}

// The reload after the payment stops at a duplicate or cannot be read: the
// goods are paid all the same, once.
TEST_F(ShopTest, AReloadThatFailsAfterAPaymentStillPaysOnce) {
    const char* reloads[] = {
        R"([{"id":1,"name":"a","payload":[1],"info":{},"usPrice":1,"cnPrice":1,"order":1},)"
        R"({"id":1,"name":"b","payload":[1],"info":{},"usPrice":1,"cnPrice":1,"order":2}])",
        R"([{"id":"one"}])"};
    for (const char* reload : reloads) {
        SCOPED_TRACE(reload);
        int before = CurrencyController::GetBalance();
        ShopDialog* shop = Open();
        Reply("Order.GetList", kCatalogue);
        BuyUpToPayment(shop, 2);
        plugin().proxy->onCallback(std::get<int32_t>(plugin().Last("order")->args.at(1)), "{}");
        Reply("Order.GetPayResult", R"([{"payload":[550],"count":1}])");
        Reply("Order.GetList", reload);
        EXPECT_EQ(CurrencyController::GetBalance(), before + 550);
        harness.Run(70);  // no collection is left that could pay it again
        EXPECT_TRUE(Orders().empty());
        EXPECT_EQ(CurrencyController::GetBalance(), before + 550);
        shop->Close();
        harness.Run(1);
        plugin().calls.clear();
    }
}

// The goods callback holds no dialog: closing the shop mid-purchase still pays.
TEST_F(ShopTest, APurchaseInFlightIsCreditedAfterTheShopClosed) {
    int before = CurrencyController::GetBalance();
    ShopDialog* shop = Open();
    Reply("Order.GetList", kCatalogue);
    BuyUpToPayment(shop, 2);
    shop->Close();
    harness.Run(1);
    EXPECT_EQ(dialogs->current, nullptr);
    EXPECT_EQ(dialogs->node()->Find("ShopDialog"), nullptr);
    auto* order = plugin().Last("order");
    plugin().proxy->onCallback(std::get<int32_t>(order->args.at(1)), "{}");
    Reply("Order.GetPayResult", R"([{"payload":[550],"count":1}])");
    Reply("Order.GetList", kCatalogue);
    EXPECT_EQ(CurrencyController::GetBalance(), before + 550);
}

TEST_F(ShopTest, ACancelledPaymentCreditsNothing) {
    int before = CurrencyController::GetBalance();
    ShopDialog* shop = Open();
    Reply("Order.GetList", kCatalogue);
    BuyUpToPayment(shop, 2);
    auto* order = plugin().Last("order");
    plugin().proxy->onCallback(std::get<int32_t>(order->args.at(1)), "");
    harness.Step();
    EXPECT_TRUE(Orders().empty());
    EXPECT_EQ(CurrencyController::GetBalance(), before);
    EXPECT_FALSE(AdController::IsRemovedAd());
}

TEST_F(ShopTest, AnIdThatIsNotListedBuysNothing) {
    ShopDialog* shop = Open();
    shop->GetProductById(1);         // before the catalogue arrived
    EXPECT_EQ(Orders().size(), 1u);  // only the catalogue request
    Reply("Order.GetList", kCatalogue);
    shop->GetProductById(42);
    EXPECT_TRUE(Orders().empty());
    shop->GetProductById(3);
    ASSERT_EQ(Orders().size(), 1u);
    EXPECT_EQ(Action(*Orders().back()), "Order.CreateOrder");
}

TEST_F(ShopTest, GoodsAreCreditedElementByElement) {
    EventCenter::AddListener(EventDefine::PurchaseSuc,
                             CallBack<>(this, "count", [this] { ++purchases; }));
    struct Case {
        const char* goods;  // null: no array at all
        int stars, broadcasts;
    } cases[] = {{"[100]", 100, 1}, {"[]", 0, 0}, {nullptr, 0, 0}, {"[5,7]", 12, 2}};
    for (const auto& c : cases) {
        int before = CurrencyController::GetBalance();
        purchases = 0;
        ShopDialog::OnGoods(c.goods ? JArray::Parse(c.goods) : nullptr);
        EXPECT_EQ(CurrencyController::GetBalance() - before, c.stars)
            << (c.goods ? c.goods : "null");
        EXPECT_EQ(purchases, c.broadcasts) << (c.goods ? c.goods : "null");
    }
    EXPECT_TRUE(AdController::IsRemovedAd());  // the [100] purchase
}

TEST_F(ShopTest, AWatchedVideoPaysTenAndFliesFourStars) {
    int before = CurrencyController::GetBalance();
    ShopDialog* shop = Open();
    harness.Run(0.5);  // shown
    ASSERT_FALSE(shop->starPool->activeSelf());
    shop->videoButton->Click();
    ASSERT_EQ(Count("showVideoAds"), 1);
    EXPECT_EQ(Placement("showVideoAds"), "shopDialog_star");
    Start("showVideoAds");
    EXPECT_TRUE(AdSilence::Active());
    EXPECT_TRUE(Sound::IsEnabled());
    Finish("showVideoAds", R"({"Status":true})");
    EXPECT_FALSE(AdSilence::Active());
    EXPECT_TRUE(Sound::IsEnabled());
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);

    // Four stars, on the layer above the dialogs, leave 0.2 s apart and
    // take 0.3 s each.
    ASSERT_TRUE(shop->starPool->activeSelf());
    EXPECT_EQ(shop->starPool->GetComponent<engine::Canvas>()->sortingLayer, ShopDialog::kUI2Layer);
    EXPECT_EQ(shop->StarsFlying(), 4);
    std::vector<engine::Node*> stars;
    for (auto& c : shop->starPool->children())
        if (c->activeSelf()) stars.push_back(c.get());
    ASSERT_EQ(stars.size(), 4u);
    engine::Vec3 origin = shop->node()->WorldPosition();
    engine::Vec3 target = shop->endPosTran->WorldPosition();
    for (auto* s : stars)
        EXPECT_NEAR(s->WorldPosition().y, origin.y, 0.5f);
    harness.Run(0.25);  // the first is on its way, the second just left
    EXPECT_GT(stars[0]->WorldPosition().y, origin.y + 1);
    EXPECT_NEAR(stars[2]->WorldPosition().y, origin.y, 0.5f);
    EXPECT_NEAR(stars[3]->WorldPosition().y, origin.y, 0.5f);
    harness.Run(0.1);  // 0.35 s: the first has landed and gone back to the pool
    EXPECT_FALSE(stars[0]->activeSelf());
    EXPECT_TRUE(stars[3]->activeSelf());
    EXPECT_EQ(shop->StarsFlying(), 3);
    harness.Run(0.5);  // 0.85 s: the last lands at 0.9 s
    EXPECT_TRUE(stars[3]->activeSelf());
    EXPECT_NEAR(stars[3]->WorldPosition().y, target.y, (target.y - origin.y) * 0.5f);
    harness.Run(0.1);
    EXPECT_EQ(shop->StarsFlying(), 0);
    EXPECT_FALSE(shop->starPool->activeSelf());
    EXPECT_EQ(shop->starPool->GetComponent<StarPool>()->Idle(), 4u);
}

TEST_F(ShopTest, AVideoClosedEarlyPaysNothingAndFliesNothing) {
    Sound::SetEnabled(false);
    int before = CurrencyController::GetBalance();
    ShopDialog* shop = Open();
    shop->videoButton->Click();
    Start("showVideoAds");
    Finish("showVideoAds", R"({"Status":false})");
    EXPECT_FALSE(Sound::IsEnabled());  // the player's own switch
    EXPECT_FALSE(AdSilence::Active());
    EXPECT_EQ(CurrencyController::GetBalance(), before);
    EXPECT_FALSE(shop->starPool->activeSelf());
}

// The stars of a video watched while the shop was open are paid also when
// it has closed meanwhile; there is nothing to fly then.
TEST_F(ShopTest, AVideoAnswerAfterTheShopClosedStillPays) {
    int before = CurrencyController::GetBalance();
    ShopDialog* shop = Open();
    shop->videoButton->Click();
    shop->Close();
    harness.Run(1);
    Finish("showVideoAds", R"({"Status":true})");
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
}

TEST_F(ShopTest, TheBackKeyClosesTheShop) {
    Open();
    harness.Run(0.5);
    harness.Back();
    EXPECT_EQ(dialogs->current, nullptr);
}

TEST(ShopTemplateTest, PriceTexts) {
    EXPECT_EQ(ShopDialogTemplate::PriceText(0.99f, 6), "$0.99");
    EXPECT_EQ(ShopDialogTemplate::PriceText(0, 6), "\u00A56.00");
    EXPECT_EQ(ShopDialogTemplate::PriceText(0, 0), "Buy");
}

}  // namespace
