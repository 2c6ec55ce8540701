// The start screen (UI::ModMenu, scene "Menu"): it boots the client on the
// desktop plug-in and moves on home through the fade, also offline and when
// the plug-in answers late; it is the updater's listener (first check once
// an address is delivered, the three-hour resume rule, a patch set that
// restarts the game, errors logged); and it feeds the settings dialog's
// version and feedback rows and the TV-mode QR code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Text.h"
#include "game/startmenu/ModMenu.h"
#include "json/JObject.h"
#include "online/crypto/MD5Util.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "online/update/UpdateManager.h"
#include "platform/desktop/DesktopPlatform.h"
#include "services/audio/SettingsDialog.h"
#include "services/dialogs/DialogController.h"
#include "tests/screens/ScreenFlow.h"
#include "tests/support/FakeWebClient.h"
#include "tests/support/ScratchDir.h"
#include "ui/tips/QRCodeDialog.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeWebRequest;
using UI::ModMenu;
using VelaPlugin::Client;
using VelaPlugin::VelaGameCenter;
using VelaPlugin::Update::UpdateManager;

constexpr const char* kBase = "http://127.0.0.1:9";
constexpr const char* kCheckUrl = "http://127.0.0.1:9/api/update/check";

struct StartScreenTest : ::testing::Test {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow{store};
    testing_support::FakeWebClient web;
    int64_t now = 1'700'000'000;

    void SetUp() override {
        engine::Log::SetStderr(false);
        ModMenu::clock = [this] { return now; };
    }
    void TearDown() override {
        ModMenu::clock = nullptr;
        ModMenu::keepScreenOn = nullptr;
        engine::Log::SetStderr(true);
    }

    // Boots to the home screen.
    void BootHome() {
        flow.Boot();
        ASSERT_TRUE(flow.WaitForHome());
    }
    // The game-center client delivers its configuration with a base address.
    void DeliverServerConfig() {
        engine::PlayerPrefs::SetString(VelaGameCenter::PREF_BASE_URL, kBase);
        VelaGameCenter::OnConfigInited()(std::make_shared<VelaPlugin::Data::Json::JObject>());
    }
    std::vector<FakeWebRequest*> Checks() {
        std::vector<FakeWebRequest*> out;
        for (auto& r : web.started)
            if (r->url() == kCheckUrl) out.push_back(r.get());
        return out;
    }
    // Answers the latest update check and runs the frame that delivers it.
    void AnswerCheck(const std::string& reply) {
        auto checks = Checks();
        ASSERT_FALSE(checks.empty());
        checks.back()->Succeed(reply);
        flow.harness().Step();
    }
    int LayersNamed(const char* name) {
        int n = 0;
        for (auto& c : flow.engine().persistentRoot()->children())
            n += c->name() == name;
        return n;
    }
};

TEST_F(StartScreenTest, BootsOfflineShowsTheTitleCardAndFadesHome) {
    int kept = 0;
    ModMenu::keepScreenOn = [&kept] { ++kept; };
    flow.Boot();
    EXPECT_EQ(flow.screen(), Scenes::kMenu);
    EXPECT_EQ(flow.engine().activeSceneName(), "Menu");
    ASSERT_NE(ModMenu::Ins, nullptr);
    engine::Node* title = flow.Find("TitleCard")->Find("Title");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->GetComponent<engine::Text>(), nullptr);
    EXPECT_EQ(title->GetComponent<engine::Text>()->text, "Word Connect");
    // Start-up ran once: the client, the updater's Init, the screen kept on.
    ASSERT_NE(Client::Ins, nullptr);
    EXPECT_EQ(kept, 1);
    ASSERT_NE(UpdateManager::Existing(), nullptr);
    EXPECT_EQ(UpdateManager::Existing()->VersionCode, Client::Ins->Config->VersionCode);
    EXPECT_EQ(UpdateManager::Existing()->PatchVersionCode(), 0);

    ASSERT_TRUE(flow.WaitForHome());
    EXPECT_TRUE(Client::IsInited());
    EXPECT_TRUE(ModMenu::Ins->movedOn());
    EXPECT_EQ(ModMenu::Ins->stage(), ModMenu::Stage::Ready);
    // The start screen's stack outlives the scene: one layer, persistent.
    EXPECT_EQ(LayersNamed(ModMenu::kLayerName), 1);
    EXPECT_TRUE(ModMenu::Ins->node()->IsDescendantOf(flow.engine().persistentRoot()));
    // Offline there is no address to ask: no check, nothing sent.
    flow.harness().Run(1);
    EXPECT_FALSE(ModMenu::FirstCheckStarted());
    EXPECT_TRUE(Checks().empty());
    EXPECT_EQ(kept, 1);
}

TEST_F(StartScreenTest, ALatePlugInAnswerKeepsTheTitleCardUp) {
    const testing_support::ScratchDir scratch("wc-late-plugin");
    const fs::path settings =
        scratch.Write("plugin.json", R"({"Config":{"TypeName":"desktop"},"InitDelayFrames":40})");
    flow.Boot(settings);
    flow.harness().Step(30);
    EXPECT_EQ(flow.screen(), Scenes::kMenu);
    EXPECT_FALSE(Client::IsInited());
    EXPECT_EQ(ModMenu::Ins->stage(), ModMenu::Stage::Booting);
    EXPECT_NE(flow.Find("Hint")->GetComponent<engine::Text>()->text.find("Starting"),
              std::string::npos);
    ASSERT_TRUE(flow.WaitForHome());
    EXPECT_TRUE(Client::IsInited());
}

TEST_F(StartScreenTest, TheFirstCheckWaitsForTheClientAndADeliveredAddress) {
    BootHome();
    flow.harness().Run(0.5);
    EXPECT_TRUE(Checks().empty());  // initialised, but no address yet
    DeliverServerConfig();
    EXPECT_EQ(Client::Ins->Config->CheckUpdateURL, kCheckUrl);
    flow.harness().Step();
    ASSERT_EQ(Checks().size(), 1u);
    EXPECT_TRUE(ModMenu::FirstCheckStarted());
    const std::string& body = Checks()[0]->body();
    EXPECT_EQ(Checks()[0]->method(), "POST");
    for (const char* field : {"version", "patchVersion", "appId", "pkgType", "udid"})
        EXPECT_NE(body.find(std::string("%22") + field + "%22"), std::string::npos) << field;
    EXPECT_NE(body.find("desktop"), std::string::npos);  // the plug-in's package type

    // Up to date: the check passes and is stamped; nothing restarts.
    engine::LogCapture log;
    AnswerCheck(R"({"P":{"Type":0}})");
    EXPECT_EQ(ModMenu::passUpdateTime, now);
    EXPECT_EQ(ModMenu::Ins->hasPatch, 0);
    EXPECT_EQ(flow.screen(), Scenes::kHome);
    // The first check is made once per process.
    DeliverServerConfig();
    flow.harness().Run(0.5);
    EXPECT_EQ(Checks().size(), 1u);
}

TEST_F(StartScreenTest, ResumeChecksOnlyAfterAPassAndThreeHoursAndASecond) {
    BootHome();
    // Before any pass a resume asks nothing, however late.
    now += 100000;
    flow.engine().Pause(true);
    flow.engine().Pause(false);
    EXPECT_TRUE(Checks().empty());

    DeliverServerConfig();
    flow.harness().Step();
    AnswerCheck(R"({"P":{"Type":0}})");
    const int64_t passed = ModMenu::passUpdateTime;
    ASSERT_EQ(passed, now);
    now = passed + ModMenu::kResumeCheckSeconds - 1;
    flow.engine().Pause(true);
    flow.engine().Pause(false);
    EXPECT_EQ(Checks().size(), 1u);
    now = passed + ModMenu::kResumeCheckSeconds;
    flow.engine().Pause(true);
    flow.engine().Pause(false);
    EXPECT_EQ(Checks().size(), 2u);
}

TEST_F(StartScreenTest, AnInstalledPatchSetRestartsTheGameFromTheStartScreen) {
    BootHome();
    // Addresses may be reused; the objects' life tokens tell.
    std::weak_ptr<void> first = Client::Ins->LifeToken();
    std::weak_ptr<void> firstMenu = ModMenu::Ins->LifeToken();
    DeliverServerConfig();
    flow.harness().Step();
    const std::string bytes = "patched text";
    const std::string md5 = VelaPlugin::Security::MD5Util::GetMD5(bytes);
    engine::LogCapture log;
    AnswerCheck(
        R"({"P":{"Type":2,"PatchVersion":3,"Info":"new words","URL":")" + std::string(kBase) +
        R"(/PatchDownload/{0}-{1}","Patches":{"words.txt":{"Version":3,"Size":1.5,"MD5":")" + md5 +
        R"("}}}})");
    EXPECT_TRUE(log.Contains("Find patch: new words, 1.5"));
    EXPECT_EQ(ModMenu::Ins->hasPatch, 1);
    ASSERT_FALSE(web.started.empty());
    FakeWebRequest* download = web.started.back().get();
    EXPECT_EQ(download->url(), std::string(kBase) + "/PatchDownload/words.txt-3");
    download->Succeed(bytes);
    flow.harness().Step();
    EXPECT_TRUE(fs::exists(flow.dataDir() / "Update" / "words.txt"));
    // The re-check after the download passes: the game restarts.
    ASSERT_EQ(Checks().size(), 2u);
    AnswerCheck(R"({"P":{"Type":0,"PatchVersion":3}})");
    flow.harness().Step(2);
    EXPECT_EQ(flow.screen(), Scenes::kMenu);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(firstMenu.expired());
    ASSERT_NE(Client::Ins, nullptr);
    ASSERT_NE(ModMenu::Ins, nullptr);
    EXPECT_EQ(LayersNamed(ModMenu::kLayerName), 1);
    // The new boot keeps the installed set and goes home again, without a
    // second first check.
    ASSERT_TRUE(flow.WaitForHome());
    EXPECT_EQ(UpdateManager::Existing()->PatchVersionCode(), 3);
    EXPECT_EQ(ModMenu::Ins->hasPatch, 0);
    EXPECT_EQ(Checks().size(), 2u);
}

TEST_F(StartScreenTest, ServiceErrorsAreLogged) {
    BootHome();
    DeliverServerConfig();
    flow.harness().Step();
    engine::LogCapture log;
    AnswerCheck(R"({"E":"no such app"})");
    EXPECT_TRUE(log.Contains("热更新出错: no such app"));
    EXPECT_EQ(ModMenu::passUpdateTime, 0);
}

TEST_F(StartScreenTest, UsableAddressesAreAbsolute) {
    EXPECT_TRUE(ModMenu::UsableAddress("http://127.0.0.1:9/api/update/check"));
    EXPECT_TRUE(ModMenu::UsableAddress("https://x"));
    for (const char* bad : {"", "/api/update/check", "://x", "http://", "feedback?appId=1"})
        EXPECT_FALSE(ModMenu::UsableAddress(bad)) << bad;
}

// The settings dialog ------------------------------------------------------------

struct SettingsRowsTest : StartScreenTest {
    engine::Node* OpenSettings() {
        DialogController::instance->ShowDialog(DialogType::Settings);
        flow.harness().Run(0.5);
        return DialogController::instance->current->node();
    }
    void CloseSettings() {
        DialogController::instance->CloseCurrentDialog();
        flow.harness().Run(0.5);
    }
};

TEST_F(SettingsRowsTest, TheVersionRowShowsTheBuildAndThePatchVersion) {
    BootHome();
    engine::LogCapture log;
    engine::Node* d = OpenSettings();
    engine::Node* version = d->Find("Card/VersionNum");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->activeInHierarchy());
    EXPECT_EQ(version->GetComponent<engine::Text>()->text,
              "Version " + Client::Ins->Config->Version + ".0");
    EXPECT_TRUE(log.Contains("vesionNum:0"));
    // Offline there is no feedback page: the button is hidden.
    EXPECT_FALSE(d->Find("Card/FeedbackButton")->activeSelf());
    EXPECT_EQ(SettingsDialog::VersionText("1.2.0", 7), "1.2.0.7");
    EXPECT_EQ(SettingsDialog::VersionText("1.2.0", -1), "1.2.0");
}

TEST_F(SettingsRowsTest, FeedbackOpensTheGameCenterPageOrItsQRCodeOnTV) {
    BootHome();
    DeliverServerConfig();
    const std::string url = Client::Ins->Config->FeedbackURL;
    ASSERT_EQ(url.rfind(std::string(kBase) + "/feedback?", 0), 0u) << url;
    engine::Node* d = OpenSettings();
    engine::Node* button = d->Find("Card/FeedbackButton");
    ASSERT_TRUE(button->activeInHierarchy());
    engine::LogCapture log;
    flow.Tap(button);
    EXPECT_TRUE(log.Contains("feedBack"));
    auto opened = flow.platform()->Plugin().CallsOf("openWebView");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::get<std::string>(opened[0].args.at(0)), url);

    // In TV mode the page is shown as a QR code on the start screen's stack.
    CloseSettings();
    Client::Ins->Config->TVMode = true;
    d = OpenSettings();
    flow.Tap(d->Find("Card/FeedbackButton"));
    flow.harness().Step();
    EXPECT_EQ(flow.platform()->Plugin().CallsOf("openWebView").size(), 1u);
    ASSERT_NE(QRCodeDialog::Ins, nullptr);
    EXPECT_EQ(QRCodeDialog::Ins->Text(), url);
    EXPECT_TRUE(QRCodeDialog::Ins->node()->IsDescendantOf(ModMenu::Ins->node()));
}

TEST_F(SettingsRowsTest, WithoutAClientBothRowsAreHidden) {
    ModMenu::InstallHooks();
    flow.Open(Scenes::kHome);
    engine::Node* d = OpenSettings();
    EXPECT_FALSE(d->Find("Card/VersionNum")->activeSelf());
    EXPECT_FALSE(d->Find("Card/FeedbackButton")->activeSelf());
    // Close took the feedback button's place, 290 below the screen's centre,
    // the rows above kept theirs, and the card lost the row at its bottom.
    using screens_test::ScreenFlow;
    EXPECT_NEAR(ScreenFlow::CenterOf(d->Find("Card/CloseButton")).y, 960 - 290, 1e-2);
    EXPECT_NEAR(ScreenFlow::CenterOf(d->Find("Card/How to playButton")).y, 960 - 140, 1e-2);
    EXPECT_NEAR(ScreenFlow::CenterOf(d->Find("Card/SoundToggle")).y, 960 + 190, 1e-2);
    engine::Node* card = d->Find("Card");
    EXPECT_NEAR(card->WorldTransform().Apply({0, card->Rect().yMax()}).y, 960 + 450, 1e-2);
    EXPECT_NEAR(card->WorldTransform().Apply({0, card->Rect().y}).y, 960 - 460, 1e-2);
}

}  // namespace
