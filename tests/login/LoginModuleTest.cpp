// LoginModule in the client's module walk: the plug-in's channel login
// without the account service, and with it the silent start-up login that
// start-up waits for, the sign-in screen and the user centre.

#include "client/native/NativeDelegate.h"
#include "tests/login/LoginUnitFixture.h"
#include "tests/online/OnlineTestSupport.h"

namespace {

using namespace login_test;

using LoginModuleTest = LoginUnit;

// Boots a client with a scripted init answer and follows the login result to LoginData or to the
// caller's handler. Without UseTarn, calls go to the plug-in and come back through its callback
// id. With it, stored credentials lead to a form post that the test ends with Reply, and
// rig.booted stays false until then. Credentials have to be stored before the boot, because
// start-up reads them to decide whether to ask the service.
TEST_F(LoginModuleTest, WithoutTheAccountServiceThePluginOwnsTheLogin) {
    LoginClient* c = rig.Boot(R"({"Config":{},"LoginData":{"uid":"p-1","channel":"desk"}})");
    EXPECT_TRUE(rig.booted) << "completes at once, in the init answer";
    ASSERT_NE(c->login->LoginData, nullptr);
    EXPECT_EQ(c->login->LoginData->ToString(), R"({"uid":"p-1","channel":"desk"})");

    Answers a;
    c->login->Login(true, a.Handler());
    ASSERT_EQ(rig.Calls("login"), 1);
    const auto* call = rig.platform->plugin->Last("login");
    EXPECT_EQ(std::get<std::string>(call->args.at(0)), R"({"autoVisitor":true})");
    // The plug-in gets a callback id as its second argument. Answering under that id is what leads
    // the reply back to this handler.
    const int32_t id = std::get<int32_t>(call->args.at(1));
    rig.platform->plugin->proxy->onCallback(id, R"({"openid":"x","extra":[1]})");
    ASSERT_EQ(a.calls, 1);
    ASSERT_NE(a.last, nullptr);
    EXPECT_EQ(a.last->ToString(), R"({"openid":"x","extra":[1]})") << "handed on unchanged";

    c->login->Login(false, a.Handler());
    EXPECT_EQ(rig.LastStringArg("login"), R"({"autoVisitor":false})");

    c->login->Logout();
    EXPECT_EQ(rig.Calls("logout"), 1);
    c->login->OpenUserCenter();
    EXPECT_EQ(rig.Calls("openUserCenter"), 1);
    // The logout event is subscribed to and has no further effect.
    c->Native->OnEvent("User.Logout", "{}");
    EXPECT_EQ(TarnPassUI::Ins, nullptr);
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(LoginModuleTest, InitAnswerWithoutLoginDataStoresNull) {
    // LoginData is an array here, not an object, so it is not taken over, and start-up completes
    // all the same.
    LoginClient* c = rig.Boot(R"({"Config":{},"LoginData":[1]})");
    EXPECT_TRUE(rig.booted);
    EXPECT_EQ(c->login->LoginData, nullptr);
}

TEST_F(LoginModuleTest, WithoutStoredCredentialsStartUpDoesNotAskTheService) {
    TarnPassLogin::SetUsername("alice_01");  // a name, but no password
    LoginClient* c = rig.BootTarn();
    EXPECT_TRUE(rig.booted);
    EXPECT_EQ(c->login->LoginData, nullptr);
    EXPECT_EQ(Sent(), 0u);
    EXPECT_EQ(TarnPassLogin::AppID(), kAppID);
}

TEST_F(LoginModuleTest, StartUpWaitsForTheSilentLogin) {
    TarnPassLogin::SetUsername("alice_01");
    TarnPassLogin::SetPassword("secret1");
    LoginClient* c = rig.BootTarn();
    EXPECT_FALSE(rig.booted);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Request(0).url(), "http://account.test/ucenter/user/login_with_username");
    EXPECT_EQ(online_test::FormField(Request(0).body(), "appid"), "wordconnect");
    EXPECT_FALSE(WaitTip::IsShowing());
    // Frames alone must not complete start-up; only the reply below does.
    h.Step(5);
    EXPECT_FALSE(rig.booted) << "no time-out";
    Reply(0, R"({"code":0,"data":{"username":"alice_01","open_id":"OID","token":"TOK"}})");
    EXPECT_TRUE(rig.booted);
    EXPECT_TRUE(Client::IsInited());
    ASSERT_NE(c->login->LoginData, nullptr);
    // The result is built by the client, not copied from the reply: type and appid are added,
    // open_id becomes openid, and username is left out.
    EXPECT_EQ(c->login->LoginData->ToString(),
              R"({"type":"tarn","appid":"wordconnect","openid":"OID","token":"TOK"})");
}

TEST_F(LoginModuleTest, AFailedSilentLoginLeavesNullAndStartUpGoesOn) {
    TarnPassLogin::SetUsername("alice_01");
    TarnPassLogin::SetPassword("stale-password");
    // The init answer's login data is replaced by the start-up login's result.
    LoginClient* c = rig.Boot(
        R"({"Config":{"UseTarn":true,"TarnAppID":"wordconnect"},"LoginData":{"uid":"p"}})");
    Reply(0, R"({"code":1,"msg":"用户名或密码错误"})");
    EXPECT_TRUE(rig.booted);
    // Null also shows that the uid object from the init answer does not survive a failed login.
    EXPECT_EQ(c->login->LoginData, nullptr);
    EXPECT_EQ(Tip(), "用户名或密码错误");
}

TEST_F(LoginModuleTest, AModuleGoneBeforeTheAnswerDoesNotComplete) {
    TarnPassLogin::SetUsername("alice_01");
    TarnPassLogin::SetPassword("secret1");
    LoginClient* c = rig.BootTarn();
    c->Destroy();
    h.Step();
    EXPECT_EQ(Client::Ins, nullptr);
    // The request outlives the client, so its reply still arrives. The completion callback must
    // not run for a module that is gone.
    Reply(0, R"({"code":0,"data":{"open_id":"OID","token":"TOK"}})");
    EXPECT_FALSE(rig.booted);
}

TEST_F(LoginModuleTest, WithTheAccountServiceLoginOpensTheSignInScreen) {
    LoginClient* c = rig.BootTarn();
    // A different id is planted first, so the check below proves that Login puts the configured
    // one back.
    TarnPassLogin::SetAppID("something-else");
    Answers a;
    c->login->Login(true, a.Handler());
    ASSERT_NE(TarnPassUI::Ins, nullptr);
    EXPECT_EQ(TarnPassLogin::AppID(), kAppID);
    EXPECT_EQ(rig.Calls("login"), 0) << "the plug-in's login is not used";
    EXPECT_EQ(TarnPassUI::Ins->CurrentPanel(), TarnPassUI::Panel::Login);
    // Closing the screen without signing in still answers the handler, once and with null, so a
    // caller is not left waiting.
    TarnPassUI::Ins->Close();
    EXPECT_EQ(TarnPassUI::Ins, nullptr);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.last, nullptr);

    // The user centre: the account service's page, with the application id.
    TarnPassLogin::SetAppID("something-else");
    c->login->OpenUserCenter();
    EXPECT_EQ(rig.Calls("openUserCenter"), 0);
    ASSERT_EQ(rig.Calls("openWebView"), 1);
    const std::string url = rig.LastStringArg("openWebView");
    const std::string prefix = "http://account.test/user/my.html?data=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    // FormField decodes a named field of a form body, so the name cut off with the prefix is put
    // back in front of the value.
    auto data = VelaPlugin::Data::Json::JObject::Parse(
        online_test::FormField("data=" + url.substr(prefix.size()), "data"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ((*data)["appid"]->OptString(), kAppID);
    EXPECT_EQ((*data)["device"]->OptString(), kDevice);
}

}  // namespace
