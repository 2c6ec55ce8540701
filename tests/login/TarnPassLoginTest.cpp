// TarnPassLogin against a scripted account service: the three form posts
// (paths, fields in order, protocol version, device id), the reply
// handling with its tips, the stored credentials, the hosts from the
// settings, the user-centre address and where it opens, and the log lines.

#include "engine/Log.h"
#include "json/Json.h"
#include "online/crypto/SecurePrefs.h"
#include "tests/login/LoginUnitFixture.h"
#include "tests/online/OnlineTestSupport.h"

namespace {

using namespace login_test;
using VelaPlugin::Data::Json::JObject;

// Calls TarnPassLogin's static functions against a web-client double: a call posts a form, the
// test inspects it through Request(i) and ends it with Reply or Fail, and the handler from Answers
// receives an object or null. The double keeps the requests it has started, so indexes count up
// through a test. The fixture boots without account settings, so start-up posts nothing and index
// 0 belongs to the test, which is also why the application id is set by hand. Credentials, token
// and tip are shared state that one call leaves for the next.
class TarnPassLoginTest : public LoginUnit {
protected:
    void SetUp() override {
        LoginUnit::SetUp();
        client = rig.Boot("{}");
        TarnPassLogin::SetAppID(kAppID);
    }
    LoginClient* client = nullptr;
};

TEST_F(TarnPassLoginTest, PostsTheThreeFormsInFieldOrder) {
    Answers a;
    TarnPassLogin::QuickLogin(a.Handler());
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Request(0).method(), "POST");
    EXPECT_EQ(Request(0).url(), "http://account.test/ucenter/user/login_with_visitor");
    // The same three fields, appid, device and version, close all three forms; Login and Register
    // put username and pwd in front. The device is the id that the scripted plug-in returns.
    EXPECT_EQ(Request(0).body(), "appid=wordconnect&device=device-1&version=1000000");
    EXPECT_TRUE(WaitTip::IsShowing()) << "QuickLogin shows the waiting indicator";
    // Request 0 is never answered, so the indicator would stay up. Hiding it here lets the check
    // after Login show that Login does not raise it.
    WaitTip::Hide();

    TarnPassLogin::Login("alice_01", "p@ss word", a.Handler());
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(Request(1).url(), "http://account.test/ucenter/user/login_with_username");
    // Form encoding: @ becomes %40 and the space becomes +. The user-centre address is escaped
    // differently, with %20 for a space.
    EXPECT_EQ(
        Request(1).body(),
        "username=alice_01&pwd=p%40ss+word&appid=wordconnect&device=device-1&version=1000000");
    EXPECT_FALSE(WaitTip::IsShowing()) << "Login leaves the indicator to its caller";

    TarnPassLogin::Register("bob_0001", "secret1", a.Handler());
    ASSERT_EQ(Sent(), 3u);
    EXPECT_EQ(Request(2).url(), "http://account.test/ucenter/user/register_with_username");
    EXPECT_EQ(Request(2).body(),
              "username=bob_0001&pwd=secret1&appid=wordconnect&device=device-1&version=1000000");
    EXPECT_TRUE(WaitTip::IsShowing()) << "Register shows the waiting indicator";
    EXPECT_EQ(a.calls, 0) << "nothing answered yet";
}

TEST_F(TarnPassLoginTest, ReplyHandlingTipsAndResults) {
    TarnPassLogin::SetUsername("keep_me");
    TarnPassLogin::SetPassword("secret1");
    // One reply with its expected outcome. The loop looks at the first character of tip and
    // result, so neither pointer may be null.
    struct Case {
        const char* name;
        bool transport;  // fail with `reply` as the error text
        const char* reply;
        const char* tip;     // "" = no tip
        const char* result;  // "" = null
    };
    // Success takes a JSON object whose code is the number 0. A code of "x" counts as a failure,
    // yet its msg is still shown as the tip. A success without data gives an object, not null.
    const Case cases[] = {
        {"transport error", true, "Couldn't connect to server", "登录失败，请检查网络设置", ""},
        {"time-out", true, "TimeOut", "登录失败，请检查网络设置", ""},
        {"not JSON", false, "<html>502</html>", "登录失败", ""},
        {"empty object", false, "{}", "登录失败", ""},
        {"array", false, "[0]", "登录失败", ""},
        {"service error", false, R"({"code":1,"msg":"用户名或密码错误","data":{}})",
         "用户名或密码错误", ""},
        {"error without msg", false, R"({"code":7})", "登录失败", ""},
        // An empty "msg" would be a blank tip: it counts as absent.
        {"error with an empty msg", false, R"({"code":3,"msg":""})", "登录失败", ""},
        {"code not a number", false, R"({"code":"x","msg":"m"})", "m", ""},
        {"only open id and token", false, R"({"code":0,"data":{"open_id":"o1","token":"t1"}})", "",
         R"({"type":"tarn","appid":"wordconnect","openid":"o1","token":"t1"})"},
        {"no data", false, R"({"code":0})", "",
         R"({"type":"tarn","appid":"wordconnect","openid":"","token":""})"},
    };
    size_t i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known tip goes up before each case. If the call shows none, "-" must still be there,
        // so a tip left by the case before cannot pass for a new one.
        CommonTip::Show("-");
        Answers a;
        TarnPassLogin::Login("keep_me", "secret1", a.Handler());
        // Each case posts once: after i earlier cases the count is i + 1, and request i is the one
        // to answer.
        ASSERT_EQ(Sent(), i + 1);
        if (c.transport)
            Fail(i, c.reply);
        else
            Reply(i, c.reply);
        ++i;
        ASSERT_EQ(a.calls, 1);
        EXPECT_EQ(Tip(), *c.tip ? c.tip : "-");
        if (*c.result) {
            ASSERT_NE(a.last, nullptr);
            EXPECT_EQ(a.last->ToString(), c.result);
        } else {
            EXPECT_EQ(a.last, nullptr);
        }
        // A reply without "username" and "password" keeps the stored ones.
        EXPECT_EQ(TarnPassLogin::Username(), "keep_me");
        EXPECT_EQ(TarnPassLogin::Password(), "secret1");
    }
}

TEST_F(TarnPassLoginTest, ASuccessfulReplyReplacesTheStoredCredentials) {
    Answers a;
    TarnPassLogin::QuickLogin(a.Handler());
    Reply(0, R"({"code":0,"msg":"","data":{"username":"guest_1a2b3","password":"0f1e2d3c4b5a",)"
             R"("open_id":"OPEN","token":"TOKEN"}})");
    ASSERT_NE(a.last, nullptr);
    EXPECT_EQ(a.last->ToString(),
              R"({"type":"tarn","appid":"wordconnect","openid":"OPEN","token":"TOKEN"})");
    // The service chose this name and password for the visitor. Storing them is what lets
    // AutoLogin sign in to the same account later.
    EXPECT_EQ(TarnPassLogin::Username(), "guest_1a2b3");
    EXPECT_EQ(TarnPassLogin::Password(), "0f1e2d3c4b5a");
    EXPECT_EQ(TarnPassLogin::OpenID(), "OPEN");
    EXPECT_EQ(TarnPassLogin::Token(), "TOKEN");
    // Kept encrypted, under the MD5 of the key.
    const std::string stored =
        engine::PlayerPrefs::GetString(SecurePrefs::StoreKey(TarnPassLogin::KEY_PASSWORD));
    EXPECT_FALSE(stored.empty());
    // Looks at the raw setting and only rules out the plain text; that the value can be read back
    // is covered by Password() above.
    EXPECT_EQ(stored.find("0f1e2d3c4b5a"), std::string::npos);
}

TEST_F(TarnPassLoginTest, AutoLoginNeedsBothStoredCredentials) {
    Answers a;
    TarnPassLogin::AutoLogin(a.Handler());
    // No frame has run yet, so the handler was called from inside AutoLogin. A caller must be
    // ready for an answer before the call returns.
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.last, nullptr);
    TarnPassLogin::SetUsername("alice_01");
    TarnPassLogin::AutoLogin(a.Handler());
    EXPECT_EQ(a.calls, 2) << "a stored name without a password answers null at once";
    EXPECT_EQ(Sent(), 0u);

    TarnPassLogin::SetPassword("secret1");
    TarnPassLogin::AutoLogin(a.Handler());
    // The first post of the test, as the two calls above ended without one.
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(online_test::FormField(Request(0).body(), "username"), "alice_01");
    EXPECT_EQ(online_test::FormField(Request(0).body(), "pwd"), "secret1");
    EXPECT_FALSE(WaitTip::IsShowing()) << "the silent login shows no indicator";
    Reply(0, R"({"code":0,"data":{"open_id":"o","token":"t"}})");
    EXPECT_EQ(a.calls, 3);
    EXPECT_NE(a.last, nullptr);
}

TEST_F(TarnPassLoginTest, HostsComeFromTheSettings) {
    using engine::PlayerPrefs;
    // With only the base address set, both hosts fall back to it.
    EXPECT_EQ(TarnPassLogin::ApiHost(), "http://account.test");
    EXPECT_EQ(TarnPassLogin::WebHost(), "http://account.test");
    EXPECT_EQ(TarnPassLogin::FindPassword(),
              "http://account.test/ucenter/user/reset_password.html");

    // The API address takes precedence over the base address. Both trailing slashes are removed,
    // so a path that starts with a slash can be appended without doubling it.
    PlayerPrefs::SetString(TarnPassLogin::PREF_API_URL, "https://api.example//");
    EXPECT_EQ(TarnPassLogin::ApiHost(), "https://api.example");
    EXPECT_EQ(TarnPassLogin::WebHost(), "https://api.example")
        << "the web host follows the API host";
    PlayerPrefs::SetString(TarnPassLogin::PREF_WEB_URL, "https://www.example/");
    EXPECT_EQ(TarnPassLogin::WebHost(), "https://www.example");
    // A web address of its own moves only the user-centre page. The reset page and the form posts
    // stay on the API host.
    EXPECT_EQ(TarnPassLogin::UserCenterURL().rfind("https://www.example/user/my.html?data=", 0),
              0u);
    EXPECT_EQ(TarnPassLogin::FindPassword(),
              "https://api.example/ucenter/user/reset_password.html");
    Answers a;
    TarnPassLogin::QuickLogin(a.Handler());
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Request(0).url(), "https://api.example/ucenter/user/login_with_visitor");
}

TEST_F(TarnPassLoginTest, WithoutAnAddressRequestsFailAtOnceAndSendNothing) {
    engine::PlayerPrefs::SetString(TarnPassLogin::PREF_BASE_URL, "");
    EXPECT_EQ(TarnPassLogin::ApiHost(), "");
    EXPECT_EQ(TarnPassLogin::FindPassword(), "");
    EXPECT_EQ(TarnPassLogin::UserCenterURL(), "");
    Answers a;
    TarnPassLogin::QuickLogin(a.Handler());
    // The failure is reported inside the call, with no frame in between, and takes the same tip as
    // a transport error.
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.last, nullptr);
    EXPECT_EQ(Tip(), "登录失败，请检查网络设置");
    // Replaces the first tip, so the check below shows that the later calls raise it again.
    CommonTip::Show("-");
    TarnPassLogin::Login("alice_01", "secret1", a.Handler());
    TarnPassLogin::Register("alice_01", "secret1", a.Handler());
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(Tip(), "登录失败，请检查网络设置");
    EXPECT_EQ(Sent(), 0u);
    // A few more frames would bring out a second, late answer; the count has to stay at one per
    // call.
    h.Step(3);
    EXPECT_EQ(a.calls, 3);

    TarnPassLogin::OpenUserCenter();
    EXPECT_EQ(rig.Calls("openWebView"), 0);
}

TEST_F(TarnPassLoginTest, UserCentreAddressCarriesTheAccountAsJson) {
    TarnPassLogin::SetUsername("alice_01");
    Answers a;
    TarnPassLogin::Login("alice_01", "secret1", a.Handler());
    Reply(0, R"({"code":0,"data":{"open_id":"0a1b","token":"t+k/e n"}})");
    const std::string url = TarnPassLogin::UserCenterURL();
    const std::string prefix = "http://account.test/user/my.html?data=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    const std::string query = url.substr(prefix.size());
    // None of these may appear raw in the address: the JSON punctuation, nor the space, + and / of
    // the token.
    EXPECT_EQ(query.find_first_of("{}\":, +/"), std::string::npos) << query;
    // Decoding gives the token back unchanged. A raw + would have come back as a space, so this
    // also shows that it was sent as %2B.
    EXPECT_EQ(online_test::FormField("data=" + query, "data"),
              R"({"appid":"wordconnect","device":"device-1","openid":"0a1b","token":"t+k/e n",)"
              R"("username":"alice_01","redirect":false})");
    // Letters, digits and - _ . ~ pass through; the rest turn into % and two hex digits, so +
    // becomes %2B and % itself %25.
    EXPECT_EQ(TarnPassLogin::EscapeQueryValue("a-b_c.d~e f+g%"), "a-b_c.d~e%20f%2Bg%25");
    // Escaping works on UTF-8 bytes: this one character is the three bytes E7 94 A8 and gives
    // three escapes.
    EXPECT_EQ(TarnPassLogin::EscapeQueryValue("用"), "%E7%94%A8");
}

TEST_F(TarnPassLoginTest, UserCentreOpensInTheBrowserOrAsAQRCodeInTVMode) {
    TarnPassLogin::OpenUserCenter();
    ASSERT_EQ(rig.Calls("openWebView"), 1);
    EXPECT_EQ(rig.LastStringArg("openWebView"), TarnPassLogin::UserCenterURL());
    EXPECT_EQ(QRCodeDialog::Ins, nullptr);

    // Changed after the boot and still obeyed, so the mode is read at the time of the call.
    client->Config->TVMode = true;
    TarnPassLogin::OpenUserCenter();
    EXPECT_EQ(rig.Calls("openWebView"), 1) << "no browser in TV mode";
    ASSERT_NE(QRCodeDialog::Ins, nullptr);
    EXPECT_EQ(QRCodeDialog::Ins->Text(), TarnPassLogin::UserCenterURL());
    // The dialog must hang below the framework's screen stack, not stand beside it in the scene.
    EXPECT_TRUE(QRCodeDialog::Ins->node()->IsDescendantOf(UI::ModMenu::Ins->node()));
    EXPECT_NE(QRCodeDialog::Ins->Code(), nullptr);
}

TEST_F(TarnPassLoginTest, LogsOnlyWithTheLogSettingAndNeverSecrets) {
    const std::string password = "Pw_s3cret!", visitorPassword = "0f1e2d3c4b5a";
    const std::string
        token = "TOKEN-9f8e7d",
        body = R"({"code":0,"msg":"","data":{"username":"guest_1a2b3","password":"0f1e2d3c4b5a",)"
               R"("open_id":"OPEN-1234","token":"TOKEN-9f8e7d"}})";
    {
        // First pass, before Log is switched on: neither a success nor a transport failure may
        // write a tagged line. This capture ends with the block, so the second one starts without
        // its lines.
        engine::LogCapture log;
        Answers a;
        TarnPassLogin::QuickLogin(a.Handler());
        Reply(0, body);
        TarnPassLogin::Login("alice_01", password, a.Handler());
        Fail(1, "Couldn't connect to server");
        EXPECT_FALSE(log.Contains("[TarnPass]")) << log.Text();
        EXPECT_FALSE(log.Contains(password)) << log.Text();
    }
    // Switched on in the running client; the calls below have to log without a new boot.
    client->Config->Log = true;
    engine::LogCapture log;
    Answers a;
    TarnPassLogin::QuickLogin(a.Handler());
    // Index 2, because the block above already used requests 0 and 1.
    Reply(2, body);
    TarnPassLogin::Login("alice_01", password, a.Handler());
    Reply(3, R"({"code":1,"msg":"用户名或密码错误"})");
    TarnPassLogin::Register("bob_0001", password, a.Handler());
    Fail(4, "Couldn't connect to server");
    // This can post because the visitor reply stored a name and password, and the failed Login and
    // Register since then left them in place.
    TarnPassLogin::AutoLogin(a.Handler());
    Reply(5, body);
    TarnPassLogin::OpenUserCenter();

    const std::string& text = log.Text();
    EXPECT_TRUE(
        log.Contains("[TarnPass] QuickLogin: AppID=wordconnect Device=device-1 Version=1000000"))
        << text;
    EXPECT_TRUE(
        log.Contains("[TarnPass] Login: AppID=wordconnect Device=device-1 Version=1000000 "
                     "Username=alice_01"))
        << text;
    EXPECT_TRUE(
        log.Contains("[TarnPass] Register: AppID=wordconnect Device=device-1 "
                     "Version=1000000 Username=bob_0001"))
        << text;
    EXPECT_TRUE(log.Contains("[TarnPass] RequestCallback: Couldn't connect to server")) << text;
    // The "code" key stands for any raw reply, even one logged in part. The user-centre address is
    // on the list because its query carries the open id and the token.
    for (const std::string& secret :
         {password, visitorPassword, token, std::string("OPEN-1234"), body, std::string("\"code\""),
          TarnPassLogin::UserCenterURL()})
        EXPECT_FALSE(log.Contains(secret)) << secret << " in:\n" << text;
}

}  // namespace
