// TarnPassUI against a scripted account service: what the screen shows
// when it opens, its panels, the input checks of sign-in and registration
// (which never reach the network), the reply handler, the pending callback
// when the screen closes, and a sign-in typed and tapped like a player.

#include "client/login/InputField.h"
#include <algorithm>
#include <set>
#include <vector>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FocusNavigator.h"
#include "tests/login/LoginUnitFixture.h"
#include "tests/online/OnlineTestSupport.h"
#include "ui/stack/UIGroup.h"
#include "ui/stack/UIResources.h"

namespace {

using namespace login_test;
using Panel = TarnPassUI::Panel;
using VelaPlugin::InputField;

// Drives the sign-in screen while a scripted service stands in for the network: a test opens the
// screen, fills fields or clicks buttons, then reads the sent requests by index and answers them
// with Reply or Fail. Indexes start at 0 and run through the whole test, so a second attempt is
// request 1. The outcome is read from the tip and the wait indicator, from TarnPassUI::Ins and the
// UI stack, and from the Answers recorder whose handler was given to Show. A test that changes the
// client's Config does so between SetUp and Open.
class TarnPassUITest : public LoginUnit {
protected:
    // The base set-up comes first, since BootTarn works on the rig. The returned client is kept so
    // that a test can alter its Config.
    void SetUp() override {
        LoginUnit::SetUp();
        client = rig.BootTarn();
    }
    // ASSERT macros need a void function, so a failed opening is only recorded here and the null
    // Ins goes back to the caller.
    TarnPassUI* Open() {
        group = TarnPassUI::Show(kAppID, answers.Handler());
        EXPECT_NE(group, nullptr);
        EXPECT_NE(TarnPassUI::Ins, nullptr);
        return TarnPassUI::Ins;
    }
    // Clicks the component directly, without a pointer position, so no layout step has to come
    // first. The ASSERT leaves only this helper; the calling test runs on.
    static void Press(const engine::Node* n) {
        ASSERT_NE(n, nullptr);
        n->GetComponent<engine::Button>()->Click();
    }
    // True for whatever group is on top, not just the sign-in screen, so it tells something only
    // where nothing else is open.
    bool OnStack() const { return UI::ModMenu::Ins->Top() != nullptr; }

    LoginClient* client = nullptr;
    // Set by Open alone; a test that calls Show itself leaves it as it was.
    UIGroup* group = nullptr;
    // Null is a real answer here (closed without a login), so the tests compare the number of
    // calls as well as the last result.
    Answers answers;
};

TEST_F(TarnPassUITest, OpensAsAnOverlayWithTheStoredCredentials) {
    // Stored before Open, because the fields are checked as soon as Show has returned, with no
    // engine step in between.
    TarnPassLogin::SetUsername("guest_1a2b3");
    TarnPassLogin::SetPassword("0f1e2d3c4b5a");
    TarnPassUI* ui = Open();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(group, UI::ModMenu::Ins->Top());
    ASSERT_EQ(group->Items.size(), 1u);
    EXPECT_EQ(group->Items[0].Template, UIResources::Load("UI/TarnPass"));
    EXPECT_EQ(ui->CurrentPanel(), Panel::Login);
    EXPECT_TRUE(ui->LoginPanel()->activeSelf());
    EXPECT_FALSE(ui->RegisterPanel()->activeSelf());
    EXPECT_FALSE(ui->FindPasswordPanel()->activeSelf());
    EXPECT_EQ(ui->LoginUsername()->text(), "guest_1a2b3");
    EXPECT_EQ(ui->LoginPassword()->text(), "0f1e2d3c4b5a");
    EXPECT_EQ(ui->LoginPassword()->DisplayText(), "••••••••••••") << "masked";
    EXPECT_FALSE(ui->FindPasswordButton()->activeSelf()) << "SupportQRCode is off";
    // Stored credentials only fill in the form: the callback is still waiting and no request has
    // gone out.
    EXPECT_TRUE(ui->HasPendingLogin());
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(TarnPassUITest, PanelsShowOneAtATime) {
    TarnPassUI* ui = Open();
    ui->ShowRegister();
    EXPECT_EQ(ui->CurrentPanel(), Panel::Register);
    EXPECT_FALSE(ui->LoginPanel()->activeSelf());
    EXPECT_FALSE(ui->FindPasswordPanel()->activeSelf());
    ui->ShowFindPassword();
    EXPECT_EQ(ui->CurrentPanel(), Panel::FindPassword);
    EXPECT_FALSE(ui->LoginPanel()->activeSelf());
    EXPECT_FALSE(ui->RegisterPanel()->activeSelf());
    // The password-reset address as a QR code: black runs on the white plate.
    engine::Node* code = ui->QRImage()->Find("Code");
    ASSERT_NE(code, nullptr);
    // A loose lower bound. The number of runs depends on the encoded address, so only an empty or
    // nearly empty code fails.
    EXPECT_GT(code->ChildCount(), 20u);
    EXPECT_LE(code->Size().x, TarnPassUI::kCodeSize);
    ui->ShowLogin();
    EXPECT_EQ(ui->CurrentPanel(), Panel::Login);
    // The buttons lead to the same actions.
    Press(ui->LoginPanel()->Find("RegisterLink"));
    EXPECT_EQ(ui->CurrentPanel(), Panel::Register);
    Press(ui->RegisterPanel()->Find("LoginLink"));
    EXPECT_EQ(ui->CurrentPanel(), Panel::Login);
}

TEST_F(TarnPassUITest, FindPasswordOpensTheResetPageInTheBrowser) {
    client->Config->SupportQRCode = true;  // a server setting
    TarnPassUI* ui = Open();
    EXPECT_TRUE(ui->FindPasswordButton()->activeSelf()) << "SupportQRCode is on";
    Press(ui->FindPasswordButton());
    // Fatal, since the argument read next belongs to a recorded call.
    ASSERT_EQ(rig.Calls("openWebView"), 1);
    EXPECT_EQ(rig.LastStringArg("openWebView"),
              "http://account.test/ucenter/user/reset_password.html");
    EXPECT_EQ(ui->CurrentPanel(), Panel::Login);
}

TEST_F(TarnPassUITest, FindPasswordInTVModeShowsTheQRPanel) {
    client->Config->TVMode = true;
    TarnPassUI* ui = Open();
    // Called directly: this test leaves SupportQRCode off, the setting under which the first test
    // finds the button hidden.
    ui->DoFindPassword();
    EXPECT_EQ(rig.Calls("openWebView"), 0);
    EXPECT_EQ(ui->CurrentPanel(), Panel::FindPassword);
    EXPECT_NE(ui->QRImage()->Find("Code"), nullptr);
}

TEST_F(TarnPassUITest, SignInChecksItsFieldsBeforeAskingTheService) {
    TarnPassUI* ui = Open();
    // Moves away from the login panel first. Otherwise the check that DoLogin brings it back would
    // hold without DoLogin doing anything.
    ui->ShowRegister();
    ui->DoLogin();
    EXPECT_EQ(Tip(), "请输入用户名");
    EXPECT_EQ(ui->CurrentPanel(), Panel::Login) << "back on the login panel";
    ui->LoginUsername()->SetText("alice_01");
    ui->ShowRegister();
    ui->DoLogin();
    EXPECT_EQ(Tip(), "请输入密码");
    EXPECT_EQ(ui->CurrentPanel(), Panel::Login);
    EXPECT_EQ(Sent(), 0u);
    EXPECT_FALSE(WaitTip::IsShowing());

    ui->LoginPassword()->SetText("wrong-one");
    ui->DoLogin();
    ASSERT_EQ(Sent(), 1u);
    EXPECT_TRUE(WaitTip::IsShowing());
    // The whole body is compared, so the order of the fields is fixed too, along with the app id,
    // device and version that the player never types.
    EXPECT_EQ(Request(0).body(),
              "username=alice_01&pwd=wrong-one&appid=wordconnect&device=device-1&version=1000000");
    // A refused login: the tip, the indicator gone, the screen stays up.
    Reply(0, R"({"code":1,"msg":"用户名或密码错误"})");
    EXPECT_EQ(Tip(), "用户名或密码错误");
    EXPECT_FALSE(WaitTip::IsShowing());
    EXPECT_EQ(TarnPassUI::Ins, ui);
    EXPECT_EQ(answers.calls, 0);

    // The refusal did not use up the callback, so the same screen can try again. This second
    // request has index 1.
    ui->LoginPassword()->SetText("secret1");
    ui->DoLogin();
    ASSERT_EQ(Sent(), 2u);
    Reply(1, R"({"code":0,"data":{"username":"alice_01","open_id":"OID","token":"TOK"}})");
    EXPECT_FALSE(WaitTip::IsShowing());
    ASSERT_EQ(answers.calls, 1);
    ASSERT_NE(answers.last, nullptr);
    // The caller does not get the service's data object as it came: open_id is renamed openid,
    // type and appid are added, and the username is left out.
    EXPECT_EQ(answers.last->ToString(),
              R"({"type":"tarn","appid":"wordconnect","openid":"OID","token":"TOK"})");
    EXPECT_EQ(TarnPassUI::Ins, nullptr) << "closed";
    EXPECT_FALSE(OnStack());
    // Further steps let the closed screen finish going away, which must not produce a second, null
    // answer.
    h.Step(2);
    EXPECT_EQ(answers.calls, 1) << "heard exactly once";
}

TEST_F(TarnPassUITest, RegistrationChecksInOrderAndOnlyValidFormsAreSent) {
    // One filled-in form and the tip it must produce. The first failing check decides, so a row
    // with several faults shows which check comes first.
    struct Row {
        const char* username;
        const char* password;
        const char* repeat;
        const char* tip;  // "" = sent
    };
    // Both lengths run from 6 to 16: "abcdef" and the 16-character "ABC_def_123_4567" pass, while
    // 3 and 17 characters fail. Names may also hold "_", though the tip speaks of letters and
    // digits. In passwords "-" (0x2D), "#" (0x23) and "$" (0x24) lie below the range and fail;
    // "+", "," and "." lie below it too but are accepted on their own. The repetition gets no
    // length check: "p@ss1" has 5 characters, yet the tip is the mismatch.
    const Row rows[] = {
        {"", "", "", "请输入用户名"},
        {"", "secret1", "secret1", "请输入用户名"},
        {"alice_01", "", "", "请输入密码"},
        {"alice_01", "", "secret1", "请输入密码"},
        {"alice_01", "secret1", "", "请再次输入密码"},
        // The user name is checked before the password.
        {"abc", "x", "y", "用户名错误，请输入6-16个字母或数字且不含特殊字符"},
        {"abc", "secret1", "secret1", "用户名错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice-01", "secret1", "secret1", "用户名错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice 01", "secret1", "secret1", "用户名错误，请输入6-16个字母或数字且不含特殊字符"},
        {"abcdefghijklmnopq", "secret1", "secret1",
         "用户名错误，请输入6-16个字母或数字且不含特殊字符"},
        {"用户名用户名", "secret1", "secret1", "用户名错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice_01", "abc", "abc", "密码错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice_01", "abcdefghijklmnopq", "abcdefghijklmnopq",
         "密码错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice_01", "sec ret1", "sec ret1", "密码错误，请输入6-16个字母或数字且不含特殊字符"},
        // "-" is the range operator of "=-_", not a character of the set.
        {"alice_01", "sec-ret1", "sec-ret1", "密码错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice_01", "sec#ret1", "sec#ret1", "密码错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice_01", "sec$ret1", "sec$ret1", "密码错误，请输入6-16个字母或数字且不含特殊字符"},
        {"alice_01", "密码密码密码", "密码密码密码",
         "密码错误，请输入6-16个字母或数字且不含特殊字符"},
        // The repetition last.
        {"alice_01", "secret1", "secret2", "两次输入的密码不一致"},
        {"alice_01", "p@ss12", "p@ss1", "两次输入的密码不一致"},
        // Valid: the range 0x3D..0x5F admits "@", "[", "]", "^" and the rest.
        {"abcdef", "p@ss12", "p@ss12", ""},
        {"ABC_def_123_4567", "[a]^b\\c", "[a]^b\\c", ""},
        {"______", "+=_.,<>?", "+=_.,<>?", ""},
        {"alice_01", "abcdefghijklmnop", "abcdefghijklmnop", ""},
    };
    TarnPassUI* ui = Open();
    ui->ShowRegister();
    // Counts the valid rows so far, which is also the index the next request will get.
    size_t sent = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.username) + " / " + r.password + " / " + r.repeat);
        // A marker tip replaces the one of the previous row. Neighbouring rows often expect the
        // same text, so a leftover tip could pass for a new one; in a valid row the marker must
        // survive. The indicator is hidden because a valid row leaves it showing.
        CommonTip::Show("-");
        WaitTip::Hide();
        ui->RegisterUsername()->SetText(r.username);
        ui->RegisterPassword()->SetText(r.password);
        ui->RegisterRepeat()->SetText(r.repeat);
        Press(ui->RegisterPanel()->Find("RegisterButton"));
        if (*r.tip) {
            EXPECT_EQ(Tip(), r.tip);
            EXPECT_EQ(Sent(), sent) << "a failed check never reaches the network";
            EXPECT_FALSE(WaitTip::IsShowing());
        } else {
            EXPECT_EQ(Tip(), "-");
            ASSERT_EQ(Sent(), sent + 1);
            const auto& req = Request(sent);
            EXPECT_EQ(req.url(), "http://account.test/ucenter/user/register_with_username");
            EXPECT_EQ(online_test::FormField(req.body(), "username"), r.username);
            // The row's raw text is expected back, so characters such as "+", "=" and "<" must
            // survive the form encoding.
            EXPECT_EQ(online_test::FormField(req.body(), "pwd"), r.password);
            EXPECT_TRUE(WaitTip::IsShowing());
            ++sent;
        }
        // The valid requests are left unanswered, so the screen stays open for the next row and
        // the callback is not called.
        EXPECT_EQ(TarnPassUI::Ins, ui);
    }
    EXPECT_EQ(answers.calls, 0);
}

TEST_F(TarnPassUITest, ARegistrationReplyClosesTheScreenWithTheResult) {
    TarnPassUI* ui = Open();
    ui->ShowRegister();
    ui->RegisterUsername()->SetText("alice_01");
    ui->RegisterPassword()->SetText("p@ss12");
    ui->RegisterRepeat()->SetText("p@ss12");
    ui->DoRegister();
    Reply(0, R"({"code":2,"msg":"用户名已存在"})");
    EXPECT_EQ(Tip(), "用户名已存在");
    EXPECT_EQ(TarnPassUI::Ins, ui);
    // Sent again without refilling the form: a refusal leaves the typed text in the fields.
    ui->DoRegister();
    Reply(1, R"({"code":0,"data":{"username":"alice_01","open_id":"OID","token":"TOK"}})");
    EXPECT_EQ(answers.calls, 1);
    EXPECT_NE(answers.last, nullptr);
    EXPECT_EQ(TarnPassUI::Ins, nullptr);
    // The store that fills the login fields on opening now holds the registered name.
    EXPECT_EQ(TarnPassLogin::Username(), "alice_01");
}

TEST_F(TarnPassUITest, GuestButtonLogsInAVisitor) {
    TarnPassUI* ui = Open();
    Press(ui->LoginPanel()->Find("GuestButton"));
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Request(0).url(), "http://account.test/ucenter/user/login_with_visitor");
    EXPECT_TRUE(WaitTip::IsShowing());
    // A transport failure shows a fixed tip instead of the error text given here, unlike a
    // refusal, whose msg is shown as it is.
    Fail(0, "Couldn't connect to server");
    EXPECT_EQ(Tip(), "登录失败，请检查网络设置");
    EXPECT_FALSE(WaitTip::IsShowing());
    EXPECT_EQ(TarnPassUI::Ins, ui);
    Press(ui->LoginPanel()->Find("GuestButton"));
    Reply(
        1,
        R"({"code":0,"data":{"username":"guest_1","password":"pw1234","open_id":"O","token":"T"}})");
    EXPECT_EQ(answers.calls, 1);
    // The visitor never typed a password; the one in the reply is stored.
    EXPECT_EQ(TarnPassLogin::Password(), "pw1234");
}

TEST_F(TarnPassUITest, ClosingWithAPendingCallbackAnswersNullOnce) {
    TarnPassUI* ui = Open();
    Press(ui->node()->Find("Card/CloseButton"));
    EXPECT_EQ(answers.calls, 1);
    EXPECT_EQ(answers.last, nullptr);
    EXPECT_EQ(TarnPassUI::Ins, nullptr);
    EXPECT_FALSE(OnStack());
    h.Step(2);
    EXPECT_EQ(answers.calls, 1);

    // Closed by the stack (Back) rather than the button: the same.
    Answers other;
    // A separate recorder keeps this screen's answer apart from the one already counted in
    // answers.
    TarnPassUI::Show(kAppID, other.Handler());
    UI::ModMenu::Ins->Back(true);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(other.last, nullptr);
}

// With a remote: every field and button of the panel can be reached from
// every other by the arrows, OK on a field gives it the typing, and Back
// closes the screen (answering null once) before anything underneath.
TEST_F(TarnPassUITest, ARemoteReachesEveryFieldAndBackCloses) {
    TarnPassUI* ui = Open();
    // Gives the screen time to be laid out before the navigator collects its targets.
    h.Step(2);
    engine::FocusNavigator& nav = h.engine().focus();
    nav.ShowMark(true);
    const std::vector<engine::Node*> targets = nav.Targets();
    auto has = [&](const engine::Node* n) {
        return std::find(targets.begin(), targets.end(), n) != targets.end();
    };
    EXPECT_TRUE(has(ui->LoginUsername()->node()));
    EXPECT_TRUE(has(ui->LoginPassword()->node()));
    EXPECT_TRUE(has(ui->node()->Find("Card/CloseButton")));
    const engine::Key moves[] = {engine::Key::Up, engine::Key::Down, engine::Key::Left,
                                 engine::Key::Right};
    // A flood fill from every target: each newly seen neighbour is queued once, and a null
    // neighbour means that arrow leads nowhere. It is repeated for every start because moves need
    // not be symmetric: Right from one button may reach another that has no way back.
    for (engine::Node* a : targets) {
        std::set<engine::Node*> seen{a};
        std::vector<engine::Node*> todo{a};
        while (!todo.empty()) {
            engine::Node* n = todo.back();
            todo.pop_back();
            for (engine::Key k : moves)
                if (engine::Node* m = nav.Neighbour(n, k); m && seen.insert(m).second)
                    todo.push_back(m);
        }
        EXPECT_EQ(seen.size(), targets.size()) << "from " << a->name();
    }
    // The navigator's mark and the typing focus are separate: this moves the mark, and only OK
    // hands the field the typing.
    ASSERT_TRUE(nav.Focus(ui->LoginUsername()->node()));
    h.Key(engine::Key::Ok);
    EXPECT_TRUE(ui->LoginUsername()->focused());
    // A single Back is enough even while a field has the typing; it is not spent on leaving the
    // field.
    h.Key(engine::Key::Back);
    EXPECT_EQ(answers.calls, 1);
    EXPECT_EQ(answers.last, nullptr);
    EXPECT_FALSE(OnStack());
}

TEST_F(TarnPassUITest, AReplyAfterTheScreenClosedIsNotHeardAgain) {
    TarnPassUI* ui = Open();
    ui->LoginUsername()->SetText("alice_01");
    ui->LoginPassword()->SetText("secret1");
    ui->DoLogin();
    // Closes with the request still in flight; the caller hears null at once instead of waiting
    // for the reply.
    ui->Close();
    EXPECT_EQ(answers.calls, 1);
    h.Step(2);  // the closed screen goes
    // The login succeeds after the caller was told null. That answer stands, and the indicator
    // raised by DoLogin must not be left on screen. The closed screen is no longer touched through
    // ui.
    Reply(0, R"({"code":0,"data":{"open_id":"OID","token":"TOK"}})");
    EXPECT_EQ(answers.calls, 1);
    EXPECT_EQ(answers.last, nullptr);
    EXPECT_FALSE(WaitTip::IsShowing());
}

TEST_F(TarnPassUITest, ACallbackThatOpensAnotherScreenKeepsIt) {
    // The callback opens a dialog while the sign-in screen is itself closing, so that close must
    // remove its own entry and not simply whatever is on top.
    TarnPassUI::Show(kAppID, [&](JObjectPtr r) {
        answers.Handler()(r);
        // e.g. the game shows the user centre right away.
        QRCodeDialog::Show(*UI::ModMenu::Ins, "next screen");
    });
    TarnPassUI* ui = TarnPassUI::Ins;
    ui->DoQuickLogin();
    Reply(0, R"({"code":0,"data":{"open_id":"OID","token":"TOK"}})");
    EXPECT_EQ(answers.calls, 1);
    EXPECT_EQ(TarnPassUI::Ins, nullptr);
    ASSERT_NE(QRCodeDialog::Ins, nullptr) << "the sign-in screen's close did not take it";
    EXPECT_EQ(QRCodeDialog::Ins->Text(), "next screen");
}

TEST_F(TarnPassUITest, APlayerTypesAndTapsThroughSignIn) {
    TarnPassUI* ui = Open();
    h.Step();  // fitted and laid out
    InputField* name = ui->LoginUsername();
    InputField* pass = ui->LoginPassword();
    // Taps go through screen positions, unlike Press, so the target must be laid out and not
    // covered.
    h.Tap(Center(name->node()));
    EXPECT_EQ(InputField::Focused(), name);
    // More presses than a prefilled name is likely to need; those on an empty field must do
    // nothing.
    for (int i = 0; i < 20; ++i)
        InputField::Backspace();
    EXPECT_TRUE(InputField::TypeText("alice"));
    // The line break is accepted but does not become part of the text, which is later expected to
    // be "alice_01".
    EXPECT_TRUE(InputField::TypeText("_01\n"));
    h.Tap(Center(pass->node()));
    EXPECT_EQ(InputField::Focused(), pass);
    EXPECT_FALSE(name->focused());
    InputField::TypeText("secret12");
    InputField::Backspace();
    EXPECT_EQ(name->text(), "alice_01");
    EXPECT_EQ(pass->text(), "secret1");
    h.Tap(Center(ui->LoginPanel()->Find("SignInButton")));
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(online_test::FormField(Request(0).body(), "username"), "alice_01");
    EXPECT_EQ(online_test::FormField(Request(0).body(), "pwd"), "secret1");
    Reply(0, R"({"code":0,"data":{"username":"alice_01","open_id":"OID","token":"TOK"}})");
    EXPECT_EQ(answers.calls, 1);
    EXPECT_EQ(InputField::Focused(), nullptr) << "the closed screen keeps no focus";

    // Tapping the close button of a new screen.
    Answers other;
    TarnPassUI::Show(kAppID, other.Handler());
    // The new screen needs its own layout step before its button has a position to tap.
    h.Step();
    h.Tap(Center(TarnPassUI::Ins->node()->Find("Card/CloseButton")));
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(other.last, nullptr);
}

}  // namespace
