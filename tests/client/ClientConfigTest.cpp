// ClientConfig and ClientValue: the packaged file, the three sources and
// their precedence, and the packaged file made by the build.

#include "client/config/ClientConfig.h"
#include "client/config/ClientConfigError.h"
#include "client/config/ClientValue.h"
#include "online/crypto/DESUtil.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using VelaPlugin::ClientConfig;
using VelaPlugin::ClientConfigError;
using VelaPlugin::ClientValue;
using VelaPlugin::VelaGameCenter;
using VelaPlugin::Data::Json::JObject;
using VelaPlugin::Security::DESUtil;

using testing_support::ReadFile;

class ClientConfigTest : public client_test::ClientFixture {
protected:
    // A game-data folder with the repository's key records and `configText`
    // as its Config.json.
    void UseAssetsWith(const std::string& configText) {
        auto keys = std::filesystem::path(WC_ROOT_ASSETS) / "keys";
        for (const char* name : {"DESKey.json", "AESKey.json"})
            assets.Write(std::string("keys/") + name, ReadFile(keys / name));
        assets.Write("Config.json", configText);
        engine::Resources::SetAssetsRoot(assets.Path());
    }
    static void Deliver(const std::string& serverConfig) {
        VelaGameCenter::OnConfigInited()(serverConfig.empty() ? nullptr
                                                              : JObject::Parse(serverConfig));
    }
    testing_support::ScratchDir assets;
};

TEST_F(ClientConfigTest, LoadsBuildSettingsFromEncryptedFile) {
    UseAssetsWith(DESUtil::DefaultEncrypt(
        R"({"Version":"2.3.1","VersionCode":"23","TVMode":true,"ShowFPS":true})"));
    auto c = ClientConfig::Load();
    EXPECT_EQ(c->Version, "2.3.1");
    EXPECT_EQ(c->VersionCode, 23);  // converted by the Opt accessors
    EXPECT_TRUE(c->TVMode);
    EXPECT_FALSE(c->Log);
    EXPECT_EQ(c->ToJson()->ToString(), R"({"TVMode":true,"Log":false,"ShowFPS":true})");
}

TEST_F(ClientConfigTest, PlaintextThatIsNotAnObjectGivesDefaults) {
    for (const char* plain : {"[1,2]", "not json", ""}) {
        UseAssetsWith(DESUtil::DefaultEncrypt(plain));
        auto c = ClientConfig::Load();
        EXPECT_EQ(c->Version, "") << plain;
        EXPECT_EQ(c->VersionCode, 0) << plain;
        EXPECT_EQ(c->ToJson()->ToString(), R"({"TVMode":false,"Log":false,"ShowFPS":false})");
    }
}

// A damaged file stops the load with an error naming the file and the key
// record; neither the error nor the log shows plaintext. (CBC has no
// integrity check: damage inside the text can decrypt to garbage, which
// then reads as an object with odd values or as no object at all.)
TEST_F(ClientConfigTest, UndecryptableFileIsReportedClearly) {
    const std::string secret = R"({"Version":"secret-build-name"})";
    std::string good = DESUtil::DefaultEncrypt(secret);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"not base64", "%%%% not base64 %%%%"},
                 {"truncated", good.substr(0, good.size() - 12)},
                 {"other key", DESUtil::Encrypt(secret, "12345678", "abcdefgh")}};
    for (auto& c : cases) {
        UseAssetsWith(c.text);
        engine::LogCapture log;
        try {
            ClientConfig::Load();
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const ClientConfigError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("\"Config.json\""), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find("DESKey"), std::string::npos) << c.name;
            EXPECT_EQ(what.find("secret-build-name"), std::string::npos) << c.name;
            EXPECT_TRUE(log.Contains("Config.json")) << c.name;
        }
        EXPECT_FALSE(log.Contains("secret-build-name")) << c.name;
    }
}

TEST_F(ClientConfigTest, MissingFileIsAnError) {
    UseAssetsWith("x");
    std::filesystem::remove(assets.Path() / "Config.json");
    EXPECT_THROW(ClientConfig::Load(), ClientConfigError);
}

// The three sources own their keys; each delivery changes only its own.
TEST_F(ClientConfigTest, SourcesMergeWithTheirOwnPrecedence) {
    UseAssetsWith(DESUtil::DefaultEncrypt(R"({"Version":"1.0","TVMode":true})"));
    auto c = ClientConfig::Load();
    int changes = 0;
    c->OnChange = [&] { ++changes; };

    // Native: absent TypeName keeps, other absent keys fall back to false.
    EXPECT_EQ(c->TypeName, "test");
    c->SetNativeConfig(JObject::Parse(R"({"SupportPay":true,"TarnAppID":"t1"})"));
    EXPECT_EQ(c->TypeName, "test");
    EXPECT_TRUE(c->SupportPay);
    c->SetNativeConfig(JObject::Parse(R"({"TypeName":"gp","TVMode":false})"));
    EXPECT_EQ(c->TypeName, "gp");
    EXPECT_FALSE(c->SupportPay);
    EXPECT_EQ(c->TarnAppID, "");
    c->SetNativeConfig(JObject::Parse("{}"));
    EXPECT_EQ(c->TypeName, "gp");
    c->SetNativeConfig(nullptr);
    EXPECT_EQ(c->NativeConfig->ToString(), "{}");
    EXPECT_TRUE(c->TVMode);  // a build setting; the native source cannot touch it

    // Server, through the game-center client's event: absent keys keep,
    // except share_url, which falls back to "".
    Deliver(R"({"SupportFeedback":false,"share_url":"https://s","originalStarNum":30})");
    EXPECT_FALSE(c->SupportFeedback);
    EXPECT_EQ(c->ShareURL, "https://s");
    EXPECT_EQ(c->originalStarNum, 30);
    Deliver(R"({"SupportIAP":true,"TypeName":"server"})");
    EXPECT_FALSE(c->SupportFeedback);
    EXPECT_TRUE(c->SupportIAP);
    EXPECT_EQ(c->ShareURL, "");
    EXPECT_EQ(c->originalStarNum, 30);
    EXPECT_EQ(c->TypeName, "gp");  // the native source's key
    EXPECT_EQ(c->CheckUpdateURL, VelaGameCenter::CheckUpdateURL());
    Deliver("");  // null delivery: nothing changes, OnChange still runs
    EXPECT_TRUE(c->SupportIAP);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(c->TVMode);
    EXPECT_EQ(c->Version, "1.0");
}

TEST_F(ClientConfigTest, ClientValueFollowsTheServer) {
    auto v = ClientValue::Create();
    Deliver(R"({"OriginalStar":50})");
    EXPECT_EQ(v->OriginalStar, 20);  // not subscribed before Set
    v->Set(nullptr);
    Deliver(R"({"OriginalStar":50})");
    EXPECT_EQ(v->OriginalStar, 50);
    Deliver(R"({"other":1})");
    EXPECT_EQ(v->OriginalStar, 50);
    EXPECT_THROW(v->ToJson(), std::logic_error);
    EXPECT_THROW(v->Apply("1.0", 1), std::logic_error);
}

// The build makes its assets' Config.json from the readable source, which
// it leaves out.
TEST_F(ClientConfigTest, PackagedFileMatchesItsSource) {
    auto built = std::filesystem::path(WC_BUILD_ASSETS);
    ASSERT_TRUE(std::filesystem::exists(built / "Config.json")) << "build target wc_assets";
    EXPECT_FALSE(std::filesystem::exists(built / "config" / "Config.source.json"));
    auto root = std::filesystem::path(WC_ROOT_ASSETS);
    auto plain = JObject::Parse(DESUtil::DefaultDecrypt(ReadFile(built / "Config.json")));
    auto source = JObject::Parse(ReadFile(root / "config" / "Config.source.json"));
    EXPECT_EQ(plain->ToString(), source->ToString());
    auto c = ClientConfig::Load();
    EXPECT_EQ(c->VersionCode, (*source)["VersionCode"]->OptInt(-1));
}

}  // namespace
