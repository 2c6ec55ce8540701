// The desktop plug-in's store against the reference service on loopback:
// a pack bought through the booted client (order created by the service,
// the payment screen of the plug-in, Confirm tapped where the header says,
// the payment reported to POST /store/confirm) is paid and its goods are
// delivered; Cancel, an unknown order, no base URL and a service that is
// down all fail with null and leave the order unpaid.

#include <gtest/gtest.h>

#include <fstream>

#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "online/orders/VelaGamePayOrder.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopStore.h"
#include "server/OrderService.h"
#include "tests/online/LoopbackFixture.h"

namespace {

using namespace VelaPlugin;
using namespace VelaPlugin::Data::Json;
using Desktop::DesktopOverlays;
using Desktop::DesktopPlatform;
using Kind = DesktopOverlays::Kind;

// Runs each test against a freshly booted client. A typical test takes a pack from the catalogue,
// starts buying it, and stops at the payment screen, where it confirms or cancels. It then
// compares two views of the result: the answer the game received and the order's status read
// straight from the in-process service.
class DesktopStoreE2E : public online_test::LoopbackFixture {
protected:
    void SetUp() override {
        // The base runs first because the directory, the service and its configuration used below
        // are not declared in this class and come from it.
        LoopbackFixture::SetUp();
        engine::Log::SetStderr(false);
        testing_support::UseProjectAssets();
        std::filesystem::create_directories(dir / "data");
        engine::Resources::SetDataDir(dir / "data");
        NativeModule::ResetForTests();
        VelaGameCenter::Init(config);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Install is given its path.
        std::ofstream(dir / "desktop.json")
            << R"({"Config":{"TypeName":"desktop","SupportPay":true}})";
        // The plug-in has to be in place before the client boots, since the client's native calls
        // end up in it.
        platform = DesktopPlatform::Install({dir / "desktop.json"});
        client = Client::Create();
        bool booted = false;
        client->Init([&] { booted = true; });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-booted client. TearDown still runs.
        ASSERT_TRUE(Run([&] { return booted; }));
    }
    void TearDown() override {
        NativeModule::ResetForTests();
        NativePlatform::Install(nullptr);
        engine::Resources::SetDataDir({});
        LoopbackFixture::TearDown();
        engine::Log::SetStderr(true);
    }
    VelaGamePayOrder Pack(int index) {
        // The optional separates "no reply yet" from "replied with an empty list"; only the first
        // keeps Run waiting.
        std::optional<std::vector<VelaGamePayOrder>> got;
        VelaGamePayOrder::GetOrderList([&](auto list) { got = std::move(list); });
        EXPECT_TRUE(Run([&] { return got.has_value(); }));
        // ASSERT macros cannot be used in a function that returns a value, so a missing pack is
        // raised as an exception, which GoogleTest reports as a failure. Index 1 needs at least
        // two packs.
        if (!got || got->size() <= static_cast<size_t>(index))
            throw std::runtime_error("no catalogue");
        return (*got)[index];
    }
    // Starts buying one unit of `pack`; returns the payment screen's order id.
    std::string StartBuying(const VelaGamePayOrder& pack) {
        auto other = JObject::Parse(R"({"productType":0,"desc":"pack","payType":"desktop"})");
        // StartPay takes two functions: the first carries the order request to the native bridge,
        // the second records the final answer for the test to wait on.
        pack.StartPay(
            1, other,
            [this](JObjectPtr request, std::function<void(JObjectPtr)> done) {
                client->Native->Order(request, std::move(done));
            },
            [this](JObjectPtr a) {
                answer = a;
                answered = true;
            });
        // Waits for the screen and not for the answer, because the answer only comes once the test
        // confirms or cancels.
        EXPECT_TRUE(Run([&] { return Overlay().Showing() == Kind::Payment; }));
        auto orders = platform->Plugin().CallsOf("order");
        if (orders.empty()) return "";
        // The order id is read from the request the plug-in actually received, which also shows
        // that it crossed the bridge. The last call is the purchase just started.
        auto request = JObject::Parse(std::get<std::string>(orders.back().args.at(0)));
        return (*request)["orderId"]->OptString();
    }
    std::string PayResult() {
        // Three outcomes stay distinct in a failure message: "timeout" for no reply, "null" for a
        // failed one, and otherwise the list of goods.
        std::optional<std::string> got;
        VelaGamePayOrder::GetPayResult(
            [&](JArrayPtr goods) { got = goods ? goods->ToString() : "null"; });
        EXPECT_TRUE(Run([&] { return got.has_value(); }));
        return got.value_or("timeout");
    }
    DesktopOverlays& Overlay() { return platform->Plugin().Overlay(); }

    std::shared_ptr<DesktopPlatform> platform;
    Client* client = nullptr;
    JObjectPtr answer;
    // Needed beside the answer because null is a legitimate result: a cancelled payment answers
    // with null, which looks the same as no answer yet.
    bool answered = false;
};

TEST_F(DesktopStoreE2E, ConfirmedPaymentIsPaidAndDelivered) {
    VelaGamePayOrder pack = Pack(1);
    ASSERT_EQ(pack.ID, 2);
    std::string orderId = StartBuying(pack);
    ASSERT_FALSE(orderId.empty());
    EXPECT_EQ(service->orders().Status(orderId), "created");
    std::string texts = Overlay().ModalTexts();
    EXPECT_NE(texts.find(pack.Name), std::string::npos) << texts;
    EXPECT_NE(texts.find("US$ 4.99"), std::string::npos) << texts;

    // Taps the published position instead of calling PressConfirm, so the input path and the
    // button's placement are tested too.
    h.Tap(DesktopOverlays::kConfirmPos);
    // Checked before any further wait, while the payment is still on its way to the service.
    EXPECT_TRUE(Overlay().Confirming());
    ASSERT_TRUE(Run([&] { return answered; }));
    ASSERT_NE(answer, nullptr) << "the payment reached the game as null";
    EXPECT_FALSE(Overlay().IsShowing());
    EXPECT_EQ(service->orders().Status(orderId), "paid");
    // The plug-in's answer, as the bridge handed it over.
    EXPECT_EQ((*answer)["orderId"]->OptString(), orderId);
    EXPECT_EQ((*answer)["status"]->OptString(), "paid");
    EXPECT_EQ(platform->Plugin().CallsOf("order").size(), 1u);
    // Asking for the pay results is what moves the order on: it was paid before this call and is
    // delivered after it. The two status checks must stay on either side.
    EXPECT_EQ(PayResult(), "[550]");
    EXPECT_EQ(service->orders().Status(orderId), "delivered");
}

TEST_F(DesktopStoreE2E, CancelLeavesTheOrderUnpaid) {
    std::string orderId = StartBuying(Pack(1));
    h.Tap(DesktopOverlays::kCancelPos);
    ASSERT_TRUE(Run([&] { return answered; }));
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(service->orders().Status(orderId), "created");
    // An empty list, not "null": the service did answer, and had nothing paid to hand over.
    EXPECT_EQ(PayResult(), "[]");
}

TEST_F(DesktopStoreE2E, UnknownOrderFails) {
    engine::LogCapture log;
    // Starts as a non-null object, so the null check below can only pass if the callback really
    // wrote null.
    JObjectPtr got = std::make_shared<JObject>();
    bool done = false;
    // Goes straight to the bridge with a made-up id, skipping StartPay, which would have the
    // service create a real order.
    client->Native->Order(JObject::Parse(R"({"name":"x","orderId":"no-such-order"})"),
                          [&](JObjectPtr a) {
                              got = a;
                              done = true;
                          });
    ASSERT_TRUE(Overlay().PressConfirm());
    ASSERT_TRUE(Run([&] { return done; }));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(log.Contains("payment failed: the store answered status 404"));
    // The failure is logged with its status, but the order id must stay out of the log.
    EXPECT_FALSE(log.Contains("no-such-order"));
}

TEST_F(DesktopStoreE2E, NoBaseUrlFails) {
    std::string orderId = StartBuying(Pack(2));
    // The address is changed only after StartBuying, because creating the order itself needs the
    // service.
    engine::PlayerPrefs::SetString(Desktop::DesktopStore::BASE_URL_KEY, "");
    ASSERT_TRUE(Overlay().PressConfirm());
    ASSERT_TRUE(Run([&] { return answered; }));
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(service->orders().Status(orderId), "created");
}

TEST_F(DesktopStoreE2E, ServiceDownFails) {
    std::string orderId = StartBuying(Pack(3));
    online_test::PortHolder down;
    // The real service keeps running; only the store's address now points elsewhere. That is why
    // the order's status can still be read below.
    engine::PlayerPrefs::SetString(Desktop::DesktopStore::BASE_URL_KEY,
                                   "http://127.0.0.1:" + std::to_string(down.port()));
    ASSERT_TRUE(Overlay().PressConfirm());
    ASSERT_TRUE(Run([&] { return answered; }));
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(service->orders().Status(orderId), "created");
}

}  // namespace
