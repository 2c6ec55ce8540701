// The client end to end: the desktop plug-in answers the bridge, the
// reference service runs in-process on loopback and every request goes
// through libcurl. The tests boot the framework, buy a star pack in the
// shop, watch rewarded videos, and come back after an absence.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "client/ads/AdsModule.h"
#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/events/EventCenter.h"
#include "client/iap/IAPModule.h"
#include "client/iap/PaidOrders.h"
#include "client/native/NativeModule.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "game/screens/HomeScreen.h"
#include "json/Json.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "online/orders/VelaGamePayOrder.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/net/CurlWebClient.h"
#include "server/OrderService.h"
#include "server/ServiceApp.h"
#include "services/GameServices.h"
#include "services/ads/AdController.h"
#include "services/ads/RewardedButton.h"
#include "services/audio/AdSilence.h"
#include "services/audio/Sound.h"
#include "services/dialogs/DialogController.h"
#include "services/notify/NotificationController.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/shop/ShopDialog.h"
#include "services/stars/CurrencyController.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

using namespace VelaPlugin;
using namespace VelaPlugin::Data::Json;

namespace {

// The tests' waits depend on these values. With videos of 5 s, 5.5 s is enough to earn a reward
// and 1 s is not.
constexpr const char* kPluginSettings = R"({
  "Config": {"TypeName": "desktop", "SupportPay": true},
  "VideoSeconds": 5,
  "InterCloseDelay": 0
})";

// Holds one whole installation per test: a scratch directory, a service with its own database, a
// settings file, the web client and the engine. The client can be destroyed and booted again
// inside a test while the service and settings live on, which is how a restart of the game is
// played. Waits go through Run when there is a condition to reach, and through Pass when a stretch
// of engine time must go by.
class ClientE2E : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::UseProjectAssets();
        engine::Resources::SetDataDir(dir.Path());
        wcserver::ServiceOptions opt;
        // The database lies in the scratch directory, so each test starts without orders from
        // another.
        opt.db = dir.Path() / "service.db";
        service = std::make_unique<wcserver::ServiceApp>(opt);
        service->Start();
        store = std::make_unique<engine::SettingsStore>(dir.Path() / "settings.txt");
        engine::PlayerPrefs::Bind(store.get());
        // Written after Start, since the address is taken from the running service, and after
        // Bind, so that it lands in this test's settings file.
        engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, service->BaseUrl());
        engine::WebClient::SetCurrent(&web);
        // These resets clear static state that an earlier test in the same process may have left
        // behind.
        VelaGameCenter::ResetForTests();
        NativeModule::ResetForTests();
        EventCenter::Clear();
        GameState::Reset();
        // The settings must be on disk before Install is given their path on the next line.
        dir.Write("desktop_plugin.json", kPluginSettings);
        platform = Desktop::DesktopPlatform::Install({dir.Path() / "desktop_plugin.json"});
        Desktop::DesktopLocalNotifications::Install();
        Desktop::DesktopAnalytics::Install();
        // Comes before any test calls Boot, whose callback already asks AdController whether ads
        // were removed.
        GameServices::Install(h.engine());
    }
    void TearDown() override {
        if (home) h.engine().Destroy(home);
        if (Client::Ins) Client::Ins->Destroy();
        if (engine::Node* n = GameServices::Find(h.engine())) h.engine().Destroy(n);
        // This frame runs while the platform, the web client and the preferences are still set, so
        // whatever the destroyed objects trigger in it still finds them.
        h.Step();
        engine::LocalNotifications::SetCurrent(nullptr);
        engine::AnalyticsSink::SetCurrent(nullptr);
        NativePlatform::Install(nullptr);
        NativeModule::ResetForTests();
        PaidOrders::ResetForTests();
        VelaGameCenter::ResetForTests();
        EventCenter::Clear();
        engine::WebClient::SetCurrent(nullptr);
        // The preferences hold only a raw pointer to the store, so it is taken away before the
        // store is destroyed with the fixture.
        engine::PlayerPrefs::Bind(nullptr);
        service.reset();
    }

    // Returns false if the condition has not come true within the limit, so callers wrap it in
    // ASSERT_TRUE.
    bool Run(const std::function<bool()>& done, double seconds = 10) {
        return online_test::RunUntil(h, &web, done, seconds);
    }
    // Engine time passes in whole frames while the web client keeps moving.
    void Pass(double seconds) {
        // Runs as many frames as are needed to cover the duration, rounded up. Polling comes
        // first, so a reply that has arrived can be handled in the same frame.
        for (double t = 0; t < seconds; t += testing_support::Harness::kFrame) {
            web.Poll();
            h.Step();
        }
    }
    void Boot() {
        Client::Create();
        Client::Ins->Init([] {
            // The banner is requested only if ads have not been removed, so a boot after a
            // purchase does not bring it back.
            if (!AdController::IsRemovedAd()) Client::Ins->Ads->ShowBanner("");
        });
        ASSERT_TRUE(Run([] { return Client::IsInited(); }));
    }
    void ShowHome() {
        home = h.root()->AddChild("HomeScreen");
        HomeScreen::Build(h.engine(), home);
        h.Step();
    }
    ShopDialog* OpenShop() {
        DialogController::instance->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT);
        ShopDialog* shop = nullptr;
        EXPECT_TRUE(Run([&] {
            // The cast gives null both when no dialog is open and when another kind is current, so
            // the wait goes on until the shop is there and its products have arrived.
            shop = dynamic_cast<ShopDialog*>(DialogController::instance->current);
            return shop && shop->productsLoaded;
        }));
        // May be null after a timeout. The EXPECT above has recorded the failure but does not stop
        // the test, so callers check the pointer.
        return shop;
    }
    // Buys the product `id` in the shop and confirms the payment.
    void Buy(ShopDialog* shop, int id) {
        // Taken on each call, so a second purchase waits for its own credit and is not satisfied
        // by the first. The amount is left to the caller to check. A failed ASSERT here leaves
        // only this helper, not the test.
        int before = CurrencyController::GetBalance();
        shop->GetProductById(id);
        ASSERT_TRUE(
            Run([&] { return overlay().Showing() == Desktop::DesktopOverlays::Kind::Payment; }));
        overlay().PressConfirm();
        ASSERT_TRUE(Run([&] { return CurrencyController::GetBalance() != before; }));
    }
    Desktop::DesktopPlugin& plugin() { return platform->Plugin(); }
    Desktop::DesktopOverlays& overlay() { return plugin().Overlay(); }
    size_t Calls(const std::string& method) { return plugin().CallsOf(method).size(); }
    std::string ReadData(const std::string& name) { return testing_support::ReadFile(dir / name); }

    // Declared first and so destroyed last: the service, the store and the plug-in all keep files
    // in this directory.
    testing_support::ScratchDir dir;
    std::unique_ptr<wcserver::ServiceApp> service;
    std::unique_ptr<engine::SettingsStore> store;
    platform::net::CurlWebClient web;
    testing_support::Harness h;
    std::shared_ptr<Desktop::DesktopPlatform> platform;
    // Stays null in tests that never call ShowHome, and TearDown then skips it.
    engine::Node* home = nullptr;
};

TEST_F(ClientE2E, BootsToInitedWithTheServiceAndShowsTheBanner) {
    Boot();
    // Boot's callback asked for the banner, so it must be up once the client reports itself ready.
    EXPECT_TRUE(overlay().BannerShowing());
    EXPECT_EQ(Calls("cleanNotification"), 1u);
    // The game center's first report reached the service and its reply
    // delivered the server configuration.
    ASSERT_TRUE(Run([] { return Client::Ins->Config->ServerConfig != nullptr; }));
    EXPECT_NE(ReadData("analytics.jsonl").find("session_start"), std::string::npos);
}

TEST_F(ClientE2E, BuyingAStarPackCreditsItAndEndsInterstitialsForGood) {
    Boot();
    ShowHome();
    int paidEvents = 0;
    EventCenter::AddListener(EventDefine::PurchaseSuc,
                             CallBack<>(this, "count", [&] { ++paidEvents; }));

    // A player past the ad-free levels, the gap between ads lifted: before
    // any purchase the paced interstitial comes after 120 s.
    Prefs::unlockedLevel(10);
    AdController::instance->levelsBetweenAds = 0;
    // One second past the 120 s pace, so the interstitial is due once and the second is still far
    // off.
    Pass(121);
    ASSERT_EQ(Calls("showInterAds"), 1u);
    ASSERT_TRUE(Run([&] { return overlay().IsShowing(); }));
    // An interstitial may be closed only once it is ready. It has to be gone before the purchase,
    // which waits for the overlay to show the payment screen.
    ASSERT_TRUE(Run([&] { return overlay().CloseReady(); }));
    overlay().PressClose();
    ASSERT_TRUE(Run([&] { return !overlay().IsShowing(); }));

    DialogController::instance->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT);
    ShopDialog* shop = nullptr;
    ASSERT_TRUE(Run([&] {
        shop = dynamic_cast<ShopDialog*>(DialogController::instance->current);
        return shop && shop->productsLoaded;
    }));
    ASSERT_EQ(shop->productList.size(), 4u);
    int id = shop->productList[0]->ID;
    int before = CurrencyController::GetBalance();
    shop->GetProductById(id);
    ASSERT_TRUE(
        Run([&] { return overlay().Showing() == Desktop::DesktopOverlays::Kind::Payment; }));
    overlay().PressConfirm();
    // Waits for any change and checks the amount afterwards, so a wrong credit fails with both
    // numbers shown instead of as a timeout.
    ASSERT_TRUE(Run([&] { return CurrencyController::GetBalance() != before; }));
    EXPECT_EQ(CurrencyController::GetBalance(), before + 100);
    EXPECT_EQ(paidEvents, 1);
    // Buying a star pack also removes the ads: the flag is set and the banner already on screen is
    // taken down.
    EXPECT_TRUE(AdController::IsRemovedAd());
    EXPECT_FALSE(overlay().BannerShowing());

    // No interstitial any more, however long the player stays.
    size_t inters = Calls("showInterAds");
    // 200 s is well beyond the 120 s pace, so at least one interstitial would have come due if ads
    // were still on.
    Pass(200);
    EXPECT_EQ(Calls("showInterAds"), inters);
    // The goods were delivered once: asking again pays nothing more.
    ASSERT_TRUE(Run([&] { return !overlay().IsShowing(); }));
    EXPECT_EQ(CurrencyController::GetBalance(), before + 100);
}

// The star packs are consumables: the same pack bought twice pays twice.
TEST_F(ClientE2E, TheSameStarPackBoughtTwicePaysTwice) {
    Boot();
    ShowHome();
    ShopDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->productList.empty());
    for (auto& product : shop->productList)
        EXPECT_EQ(product->Type, IAPProductType::Consumable) << product->ID;
    int id = shop->productList[0]->ID;
    int before = CurrencyController::GetBalance();
    // Both purchases use the same open dialog. The balance goes from before to before + 100, then
    // to before + 200.
    Buy(shop, id);
    Buy(shop, id);
    EXPECT_EQ(CurrencyController::GetBalance(), before + 200);
    auto orders = plugin().CallsOf("order");
    ASSERT_EQ(orders.size(), 2u);
    // The default of -1 makes a request without a type fail; a default of 0 would let it pass as a
    // consumable.
    for (auto& call : orders)
        EXPECT_EQ((*JObject::Parse(std::get<std::string>(call.args.at(0))))["type"]->OptInt(-1), 0);
    // A duplicate credit could arrive late, so the balance is checked again after two more
    // seconds.
    Pass(2);
    EXPECT_EQ(CurrencyController::GetBalance(), before + 200);
}

// The store's confirmation reached the service, but the game went away
// before it heard the answer, and even the answer to its pay-results
// request was lost on the way: the next start pays the order, once, and
// the start after it pays nothing more.
TEST_F(ClientE2E, AnOrderPaidWhileTheGameWasGoneIsPaidOnceAtTheNextStart) {
    Boot();
    // The start-up collection is over before the purchase.
    bool settled = false;
    // Without this wait, the collection begun at boot could still be running and pick up the order
    // bought below, and the restart would have nothing left to prove.
    Client::Ins->IAP->QueryResults([&](JArrayPtr) { settled = true; });
    ASSERT_TRUE(Run([&] { return settled; }));
    int before = CurrencyController::GetBalance();
    // Shared with the callback by value, so a late reply still writes to a live list even if the
    // test has already stopped.
    auto list = std::make_shared<std::vector<VelaGamePayOrder>>();
    VelaGamePayOrder::GetOrderList([list](auto got) { *list = std::move(got); });
    ASSERT_TRUE(Run([&] { return !list->empty(); }));
    std::string orderId;
    engine::WebRequestPtr confirm;
    // The store confirms with the service; its answer never reaches the game.
    (*list)[1].StartPay(
        1, nullptr,
        [&](JObjectPtr request, std::function<void(JObjectPtr)>) {
            orderId = (*request)["orderId"]->OptString();
            // Plays the store's part by posting the confirmation directly. The request is kept so
            // the test can see it finish.
            confirm = web.PostForm(service->BaseUrl() + "/store/confirm", "orderId=" + orderId);
        },
        [](JObjectPtr) { ADD_FAILURE() << "the game heard the answer"; });
    // Null at first, since the pay function may run only after the order has been created; hence
    // the check before isDone.
    ASSERT_TRUE(Run([&] { return confirm && confirm->isDone(); }));
    ASSERT_EQ(service->orders().Status(orderId), "paid");
    // The answer to the game's request for pay results never reaches it.
    bool lost = false;
    // The empty list names no credited orders, so the service reports the paid order without
    // marking it delivered. The reply is thrown away, and the flag shows only that it came.
    VelaGamePayOrder::GetPaidOrders(std::vector<std::string>{}, [&](auto) { lost = true; });
    ASSERT_TRUE(Run([&] { return lost; }));
    EXPECT_EQ(service->orders().Status(orderId), "paid") << "reported, not delivered";
    // The client goes away, but the service, its database and the settings stay as they are, as
    // when a player quits the game.
    Client::Ins->Destroy();
    Pass(0.1);

    // The first start must credit the lost order, the second must leave it alone. The checks after
    // the if are the same for both, so a second credit would show as before + 1100.
    for (int start = 0; start < 2; ++start) {
        // Adds the start number to failure messages, since both rounds run the same lines.
        SCOPED_TRACE(start);
        Boot();
        if (start == 0) {
            ASSERT_TRUE(Run([&] { return PaidOrders::Knows(orderId); }));
            // The game names the order it credited; then it is delivered.
            ASSERT_TRUE(Run([&] { return service->orders().Status(orderId) == "delivered"; }));
        } else {
            // The start-up collection and one more have been answered.
            bool asked = false;
            Client::Ins->IAP->QueryResults([&](JArrayPtr) { asked = true; });
            ASSERT_TRUE(Run([&] { return asked; }));
            // The condition is never true and the result is ignored: this is a plain wait of 0.3 s
            // that keeps requests moving, to let a wrong second credit show up.
            Run([] { return false; }, 0.3);
        }
        EXPECT_EQ(CurrencyController::GetBalance(), before + 550);
        EXPECT_TRUE(PaidOrders::Knows(orderId));
        // No order is left waiting to be named to the service, so the exchange is complete on the
        // game's side too.
        EXPECT_TRUE(PaidOrders::PendingIds().empty());
        Client::Ins->Destroy();
        Pass(0.1);
    }
}

TEST_F(ClientE2E, ACancelledPaymentCreditsNothing) {
    Boot();
    ShowHome();
    DialogController::instance->ShowDialog(DialogType::Shop, DialogShow::REPLACE_CURRENT);
    ShopDialog* shop = nullptr;
    ASSERT_TRUE(Run([&] {
        shop = dynamic_cast<ShopDialog*>(DialogController::instance->current);
        return shop && shop->productsLoaded;
    }));
    int before = CurrencyController::GetBalance();
    shop->GetProductById(shop->productList[1]->ID);
    ASSERT_TRUE(
        Run([&] { return overlay().Showing() == Desktop::DesktopOverlays::Kind::Payment; }));
    overlay().PressCancel();
    // There is no event to wait for when nothing should happen, so time is given for a wrong
    // credit to appear.
    Pass(2);
    EXPECT_EQ(CurrencyController::GetBalance(), before);
    // Ads end with a completed purchase, not with opening the payment screen.
    EXPECT_FALSE(AdController::IsRemovedAd());
}

TEST_F(ClientE2E, ARewardedVideoPaysWhenWatchedAndNothingWhenClosedEarly) {
    Boot();
    ShowHome();
    auto* button = home->Find("FreeStarsButton")->GetComponent<RewardedButton>();
    ASSERT_NE(button, nullptr);
    // Switched on explicitly, so the checks below can tell silence during the ad from a sound
    // switch that was turned off.
    Sound::SetEnabled(true);
    int before = CurrencyController::GetBalance();

    button->OnClick();
    ASSERT_TRUE(Run([&] { return overlay().IsShowing(); }));
    ASSERT_TRUE(Run([] { return AdSilence::Active(); }));  // silent while it plays
    EXPECT_TRUE(Sound::IsEnabled());                       // the switch is left alone
    // Half a second more than the configured 5 s, so the reward is earned before the video is
    // closed.
    Pass(5.5);
    ASSERT_TRUE(overlay().RewardEarned());
    overlay().PressClose();
    // The credit follows the close and may take some frames, so the test waits for the exact
    // balance of before + 10.
    ASSERT_TRUE(Run([&] { return CurrencyController::GetBalance() == before + 10; }));
    EXPECT_TRUE(Sound::IsEnabled());

    button->OnClick();
    ASSERT_TRUE(Run([&] { return overlay().IsShowing(); }));
    // Only 1 s of the 5 s video, so closing now must not pay.
    Pass(1);
    EXPECT_FALSE(overlay().RewardEarned());
    overlay().PressClose();
    ASSERT_TRUE(Run([&] { return !overlay().IsShowing(); }));
    // Leaves time for a late reward before checking that the balance still holds only the first
    // 10.
    Pass(1);
    EXPECT_EQ(CurrencyController::GetBalance(), before + 10);
    EXPECT_TRUE(Sound::IsEnabled());
}

TEST_F(ClientE2E, ComingBackAfterAnAbsencePaysTheGiftsThatFellDue) {
    Boot();
    ShowHome();
    auto* notifications = GameServices::Find(h.engine())->GetComponent<NotificationController>();
    ASSERT_NE(notifications, nullptr);
    double now = 1'800'000'000;
    // The controller reads the test's variable by reference, so adding to now moves its clock and
    // days of absence take no real time.
    notifications->clock = [&] { return now; };

    h.engine().Pause(true);
    // Read right after Pause with no frame in between, so the gifts must be written out during the
    // pause call itself.
    std::string pending = ReadData("notifications.json");
    EXPECT_NE(pending.find("Star gift"), std::string::npos);
    // Taken before the return, to compare the credit with what was promised when the player left.
    int promised = Prefs::noti3Ruby() + Prefs::noti4Ruby();
    int before = CurrencyController::GetBalance();

    // 170 hours is 612,000 s. The later gift falls due at 168 hours, or 604,800 s, so both are due
    // with two hours to spare.
    now += 170 * 3600.0;  // past the 96- and 168-hour gifts
    h.engine().Pause(false);
    // No frame runs after the resume, so both gifts must be credited within the Pause(false) call.
    EXPECT_EQ(CurrencyController::GetBalance(), before + promised);
    // The gifts just paid must also leave the pending file, or they would still be announced.
    EXPECT_EQ(ReadData("notifications.json").find("Star gift"), std::string::npos);
}

}  // namespace
