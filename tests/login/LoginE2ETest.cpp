// The login module against the reference account service on loopback (in
// process, real HTTP through libcurl): a visitor account made from the
// sign-in screen signs in silently at the next start-up; a wrong password
// shows the service's message and answers nothing until the right one;
// registration through the screen; the user centre accepts the token; and
// the log never carries a password, a token or a reply.

#include <regex>

#include "client/login/InputField.h"
#include "engine/Log.h"
#include "json/Json.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/online/LoopbackFixture.h"

namespace {

using namespace login_test;
using VelaPlugin::Data::Json::JObject;

class LoginE2E : public online_test::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        rig.SetUp(h);
    }
    void TearDown() override {
        rig.TearDown();
        LoopbackFixture::TearDown();
    }
    // A page of the service, fetched like a browser would.
    std::string Get(const std::string& url) {
        engine::WebRequestPtr r = web.Get(url);
        EXPECT_TRUE(Run([&] { return r->isDone(); }));
        EXPECT_EQ(r->error(), "");
        return r->text();
    }
    // Starts a new "process": the in-memory state of the account client is
    // gone, the settings (and so the stored credentials) stay.
    LoginClient* Restart(LoginClient* old) {
        old->Destroy();
        h.Step();
        TarnPassLogin::ResetForTests();
        VelaPlugin::NativeModule::ResetForTests();
        return rig.BootTarn();
    }
    bool Booted() {
        return Run([&] { return rig.booted; });
    }

    LoginRig rig;
};

TEST_F(LoginE2E, AVisitorAccountSignsInSilentlyAtTheNextStartUp) {
    LoginClient* first = rig.BootTarn();
    EXPECT_TRUE(rig.booted) << "nothing stored yet: no request at start-up";
    EXPECT_EQ(first->login->LoginData, nullptr);

    Answers a;
    first->login->Login(false, a.Handler());
    ASSERT_NE(TarnPassUI::Ins, nullptr);
    TarnPassUI::Ins->DoQuickLogin();
    EXPECT_TRUE(WaitTip::IsShowing());
    ASSERT_TRUE(Run([&] { return a.calls > 0; }));
    EXPECT_EQ(a.calls, 1);
    ASSERT_NE(a.last, nullptr) << Tip();
    EXPECT_EQ((*a.last)["type"]->OptString(), "tarn");
    EXPECT_EQ((*a.last)["appid"]->OptString(), kAppID);
    const std::string openID = (*a.last)["openid"]->OptString();
    const std::string token = (*a.last)["token"]->OptString();
    EXPECT_TRUE(std::regex_match(openID, std::regex("[0-9a-f]{32}"))) << openID;
    EXPECT_FALSE(token.empty());
    EXPECT_FALSE(WaitTip::IsShowing());
    EXPECT_EQ(TarnPassUI::Ins, nullptr) << "closed";
    const std::string username = TarnPassLogin::Username();
    EXPECT_EQ(username.rfind("guest_", 0), 0u) << username;
    EXPECT_FALSE(TarnPassLogin::Password().empty()) << "the service's password is kept";

    // The user centre knows the account by its token.
    const std::string page = Get(TarnPassLogin::UserCenterURL());
    EXPECT_NE(page.find("Signed in as " + username + " (visitor)"), std::string::npos) << page;

    // Next start-up: signed in silently, without the screen.
    LoginClient* second = Restart(first);
    EXPECT_EQ(TarnPassLogin::OpenID(), "");
    EXPECT_FALSE(rig.booted) << "start-up waits for the account service";
    ASSERT_TRUE(Booted());
    ASSERT_NE(second->login->LoginData, nullptr) << Tip();
    EXPECT_EQ((*second->login->LoginData)["openid"]->OptString(), openID);
    const std::string newToken = (*second->login->LoginData)["token"]->OptString();
    EXPECT_FALSE(newToken.empty());
    EXPECT_NE(newToken, token) << "every login issues a new token";
    EXPECT_EQ(TarnPassUI::Ins, nullptr);
    EXPECT_FALSE(WaitTip::IsShowing());
    EXPECT_EQ(TarnPassLogin::Username(), username);
}

TEST_F(LoginE2E, AWrongPasswordShowsTheServiceMessageAndYieldsNull) {
    LoginClient* c = rig.BootTarn();
    // An account made through the screen's registration.
    Answers reg;
    c->login->Login(false, reg.Handler());
    TarnPassUI* ui = TarnPassUI::Ins;
    ui->ShowRegister();
    ui->RegisterUsername()->SetText("alice_01");
    ui->RegisterPassword()->SetText("p@ss12");
    ui->RegisterRepeat()->SetText("p@ss12");
    ui->DoRegister();
    ASSERT_TRUE(Run([&] { return reg.calls > 0; }));
    ASSERT_NE(reg.last, nullptr) << Tip();
    EXPECT_EQ(TarnPassLogin::Username(), "alice_01");

    // The same name again: the service refuses with its message.
    Answers again;
    c->login->Login(false, again.Handler());
    ui = TarnPassUI::Ins;
    ui->ShowRegister();
    ui->RegisterUsername()->SetText("alice_01");
    ui->RegisterPassword()->SetText("other1");
    ui->RegisterRepeat()->SetText("other1");
    ui->DoRegister();
    ASSERT_TRUE(Run([&] { return !WaitTip::IsShowing(); }));
    EXPECT_EQ(Tip(), "用户名已存在");
    EXPECT_EQ(again.calls, 0);

    // A wrong password: the message, no answer, the screen stays.
    ui->ShowLogin();
    ui->LoginUsername()->SetText("alice_01");
    ui->LoginPassword()->SetText("wrong1");
    ui->DoLogin();
    EXPECT_TRUE(WaitTip::IsShowing());
    ASSERT_TRUE(Run([&] { return !WaitTip::IsShowing(); }));
    EXPECT_EQ(Tip(), "用户名或密码错误");
    EXPECT_EQ(again.calls, 0);
    EXPECT_EQ(TarnPassUI::Ins, ui);

    // The right one.
    ui->LoginPassword()->SetText("p@ss12");
    ui->DoLogin();
    ASSERT_TRUE(Run([&] { return again.calls > 0; }));
    ASSERT_NE(again.last, nullptr);
    EXPECT_EQ((*again.last)["openid"]->OptString(), (*reg.last)["openid"]->OptString());
    EXPECT_EQ(TarnPassUI::Ins, nullptr);
    h.Step(3);
    EXPECT_EQ(again.calls, 1);

    // A stored password the service no longer accepts: start-up goes on
    // with null.
    TarnPassLogin::SetPassword("stale1");
    LoginClient* next = Restart(c);
    ASSERT_TRUE(Booted());
    EXPECT_EQ(next->login->LoginData, nullptr);
    EXPECT_EQ(Tip(), "用户名或密码错误");
}

// The service's replies to a sign-in with a name carry no password: the one
// just typed is stored, so the next start-up signs in silently with it
// (keeping the visitor's old password would make that login fail).
TEST_F(LoginE2E, AfterRegisteringWithANameTheNextStartUpSignsInSilently) {
    LoginClient* c = rig.BootTarn();
    Answers visitor;
    c->login->Login(false, visitor.Handler());
    TarnPassUI::Ins->DoQuickLogin();
    ASSERT_TRUE(Run([&] { return visitor.calls > 0; }));
    ASSERT_NE(visitor.last, nullptr) << Tip();

    Answers reg;
    c->login->Login(false, reg.Handler());
    TarnPassUI* ui = TarnPassUI::Ins;
    ui->ShowRegister();
    ui->RegisterUsername()->SetText("bob_2026");
    ui->RegisterPassword()->SetText("secret7");
    ui->RegisterRepeat()->SetText("secret7");
    ui->DoRegister();
    ASSERT_TRUE(Run([&] { return reg.calls > 0; }));
    ASSERT_NE(reg.last, nullptr) << Tip();
    EXPECT_EQ(TarnPassLogin::Username(), "bob_2026");
    EXPECT_EQ(TarnPassLogin::Password(), "secret7");

    LoginClient* next = Restart(c);
    ASSERT_TRUE(Booted());
    ASSERT_NE(next->login->LoginData, nullptr) << Tip();
    EXPECT_EQ((*next->login->LoginData)["openid"]->OptString(), (*reg.last)["openid"]->OptString());
}

TEST_F(LoginE2E, AServiceThatIsDownGivesTheNetworkTip) {
    LoginClient* c = rig.BootTarn();
    service.reset();
    online_test::PortHolder down;
    engine::PlayerPrefs::SetString(VelaPlugin::VelaGameCenter::PREF_BASE_URL,
                                   "http://127.0.0.1:" + std::to_string(down.port()));
    Answers a;
    c->login->Login(false, a.Handler());
    TarnPassUI::Ins->DoQuickLogin();
    ASSERT_TRUE(Run([&] { return !WaitTip::IsShowing(); }));
    EXPECT_EQ(Tip(), "登录失败，请检查网络设置");
    EXPECT_EQ(a.calls, 0);
    TarnPassUI::Ins->Close();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.last, nullptr);
}

TEST_F(LoginE2E, TheLogNeverCarriesPasswordsTokensOrReplies) {
    LoginClient* c = rig.BootTarn([](VelaPlugin::ClientConfig& cfg) { cfg.Log = true; });
    engine::LogCapture log;
    Answers a;
    // A visitor account, then a named one, then a sign-in with a typo.
    TarnPassLogin::QuickLogin(a.Handler());
    ASSERT_TRUE(Run([&] { return a.calls == 1; }));
    ASSERT_NE(a.last, nullptr);
    const std::string visitorPassword = TarnPassLogin::Password();
    const std::string visitorToken = TarnPassLogin::Token();
    TarnPassLogin::Register("carol_77", "Sec=ret_9", a.Handler());
    ASSERT_TRUE(Run([&] { return a.calls == 2; }));
    const std::string token = TarnPassLogin::Token();
    TarnPassLogin::Login("carol_77", "Sec=ret_8", a.Handler());
    ASSERT_TRUE(Run([&] { return a.calls == 3; }));
    TarnPassLogin::Login("carol_77", "Sec=ret_9", a.Handler());
    ASSERT_TRUE(Run([&] { return a.calls == 4; }));
    const std::string lastToken = TarnPassLogin::Token();
    c->login->OpenUserCenter();
    WaitTip::Hide();

    const std::string& text = log.Text();
    EXPECT_TRUE(
        log.Contains("[TarnPass] QuickLogin: AppID=wordconnect Device=device-1 Version=1000000"))
        << text;
    EXPECT_TRUE(log.Contains("Username=carol_77")) << text;
    for (const std::string& secret :
         {visitorPassword, visitorToken, token, lastToken, std::string("Sec=ret_9"),
          std::string("Sec=ret_8"), std::string("Sec%3Dret"), std::string("\"code\""),
          std::string("open_id"), std::string("用户名或密码错误")}) {
        ASSERT_FALSE(secret.empty());
        EXPECT_FALSE(log.Contains(secret)) << secret << " in:\n" << text;
    }
}

}  // namespace
