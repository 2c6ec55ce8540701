// The desktop plug-in: answers in later frames, its settings file, the
// stable device id and the device information.

#include "client/native/NativeCallbackProxy.h"
#include "client/native/NativeError.h"
#include "platform/desktop/DesktopDeviceId.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopPlugin.h"
#include "tests/client/ClientTestSupport.h"

namespace {

using VelaPlugin::NativeArgs;
using VelaPlugin::NativeCallbackProxy;
using VelaPlugin::NativeResult;
using VelaPlugin::NativeType;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Desktop::DesktopDeviceId;
using VelaPlugin::Desktop::DesktopPlatform;
using VelaPlugin::Desktop::DesktopPlugin;

struct Recorder : NativeCallbackProxy {
    std::vector<std::pair<int32_t, std::string>> answers;
    void onCallback(int32_t id, const std::string& content) override {
        answers.emplace_back(id, content);
    }
    void onEvent(const std::string&, const std::string&) override {}
};

class DesktopPluginTest : public client_test::ClientFixture {
protected:
    std::shared_ptr<DesktopPlugin> Make(const std::string& settingsText) {
        settings.Write("s.json", settingsText);
        auto p = std::make_shared<DesktopPlugin>(DesktopPlugin::Options{settings.path / "s.json"});
        p->Call("setCallback", {std::shared_ptr<NativeCallbackProxy>(recorder)}, NativeType::Void);
        return p;
    }
    static std::string Str(const NativeResult& r) { return std::get<std::string>(r); }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    client_test::TempDir settings;
};

TEST_F(DesktopPluginTest, InitAnswersWithTheSettingsConfigInALaterFrame) {
    auto p = Make(R"({"Config":{"TypeName":"desk"},"LoginData":{"type":"guest"}})");
    p->Call("init", {int32_t{5}}, NativeType::Void);
    EXPECT_TRUE(recorder->answers.empty()) << "answered inside the call";
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(recorder->answers[0].first, 5);
    auto answer = JObject::Parse(recorder->answers[0].second);
    EXPECT_EQ((*answer)["Config"]->ToString(), R"({"TypeName":"desk"})");
    EXPECT_EQ((*answer)["LoginData"]->ToString(), R"({"type":"guest"})");
    harness.Step(3);
    EXPECT_EQ(recorder->answers.size(), 1u);
}

TEST_F(DesktopPluginTest, SettingsThatAreNotAnObjectGiveAnEmptyConfig) {
    engine::LogCapture log;
    auto p = Make("[1, 2]");
    EXPECT_TRUE(log.Contains("[DesktopPlugin] the settings are not a JSON object"));
    p->Call("init", {int32_t{1}}, NativeType::Void);
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(recorder->answers[0].second, R"({"Config":{}})");
}

TEST_F(DesktopPluginTest, PackagedSettingsAreTheDefault) {
    auto p = std::make_shared<DesktopPlugin>();
    EXPECT_EQ(p->Settings()->Get("Config.TypeName")->OptString(), "desktop");
    // A settings file in the data directory takes precedence.
    data.Write(DesktopPlugin::SETTINGS_FILE, R"({"ChannelName":"mine"})");
    auto q = std::make_shared<DesktopPlugin>();
    EXPECT_EQ(Str(q->Call("getChannelName", {}, NativeType::String)), "mine");
}

TEST_F(DesktopPluginTest, DeviceIdIsStableForOneDataDirectory) {
    auto first = Str(Make("{}")->Call("getDeviceID", {}, NativeType::String));
    EXPECT_TRUE(DesktopDeviceId::IsUuid(first)) << first;
    // A new process with the same data directory.
    auto again = Str(Make("{}")->Call("getDeviceID", {}, NativeType::String));
    EXPECT_EQ(again, first);
    EXPECT_EQ(DesktopPlatform().DeviceUniqueIdentifier(), first);
    client_test::TempDir other;
    EXPECT_NE(DesktopDeviceId::Get(other.path), first);
    // A damaged file is replaced by a new id, which then stays.
    data.Write(DesktopDeviceId::FILE_NAME, "garbage");
    auto replaced = DesktopDeviceId::Get(data.path);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(DesktopDeviceId::Get(data.path), replaced);
}

TEST_F(DesktopPluginTest, DeviceInfoIsAJsonObject) {
    auto info =
        JObject::OptParse(Str(Make("{}")->Call("getDeviceInfo", {}, NativeType::String)), nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ((*info)["platform"]->OptString(), "desktop");
    EXPECT_FALSE((*info)["os"]->OptString().empty());
}

// Methods not served yet fail their callbacks later instead of never.
TEST_F(DesktopPluginTest, UnservedCallbacksFailInALaterFrame) {
    auto p = Make("{}");
    p->Call("order", {std::string("{}"), int32_t{3}}, NativeType::Void);
    p->Call("showVideoAds", {std::string("x"), int32_t{-1}, int32_t{4}}, NativeType::Void);
    EXPECT_TRUE(recorder->answers.empty());
    harness.Step();
    ASSERT_EQ(recorder->answers.size(), 2u);
    EXPECT_EQ(recorder->answers[0], (std::pair<int32_t, std::string>{3, ""}));
    EXPECT_EQ(recorder->answers[1], (std::pair<int32_t, std::string>{4, ""}));
    EXPECT_EQ(p->CallsOf("order").size(), 1u);
}

TEST_F(DesktopPluginTest, OnlyThePluginClassExists) {
    DesktopPlatform platform;
    EXPECT_NE(platform.CallStatic("com.lumora.NativePluginBase", "ins"), nullptr);
    EXPECT_EQ(platform.CallStatic("com.lumora.NativePluginBase", "ins"),
              platform.CallStatic("com.lumora.NativePluginBase", "ins"));
    EXPECT_THROW(platform.CallStatic("com.other.Thing", "ins"), VelaPlugin::NativeError);
}

}  // namespace
