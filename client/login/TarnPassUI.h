#pragma once
// TarnPassUI: the account service's sign-in screen, the UI resource
// "UI/TarnPass" on the framework's main stack (TarnPassLogin::Stack). Show places it
// as an overlay with the arguments (appID, onLogin); it closes with
// Back(true). It has three panels, of which one is shown at a time:
//   login          user name and password fields, "Sign in" (DoLogin),
//                  "Play as guest" (DoQuickLogin), "Create account"
//                  (ShowRegister) and the find-password button
//                  (DoFindPassword), shown only when the server setting
//                  SupportQRCode is on;
//   register       user name, password and repeated password, "Register"
//                  (DoRegister), "Back to sign in" (ShowLogin);
//   find password  the password-reset address as a QR code (TV mode).
// A close button closes the screen.
//
// The caller always hears exactly once: the login result when a request
// succeeds (the screen closes first, then onLogin runs), or null when the
// screen is closed while the callback is still pending. A failed request
// leaves the screen up (its tip has been shown). Input checks never reach
// the network: DoLogin wants both fields; DoRegister checks, in order and
// stopping at the first failure, the three fields filled, the user name
// against USERNAME_PATTERN, the password against PASSWORD_PATTERN (inside
// its brackets "=-_" is the range 0x3D..0x5F: "@", "[", "]", "^" and the
// capital letters pass), and the repetition.
//
// The default look (Build) is a dialog card in the style of the game's
// dialogs over a dimmed backdrop; an app may register its own template at
// kPath before the first Show, keeping the part names Awake looks for.

#include <string>

#include "client/login/TarnPassLogin.h"
#include "engine/FocusNavigator.h"
#include "ui/stack/SingleUiBehaviour.h"
#include "ui/stack/UIShowArgs.h"

namespace engine {
class Node;
class Text;
}  // namespace engine
class UIGroup;

namespace VelaPlugin {

class InputField;

// While it shows, the back key (a remote's Back, Escape, or Backspace with
// no field taking it) closes it before the screen underneath answers.
class TarnPassUI : public SingleUiBehaviour<TarnPassUI>,
                   public UIShowArgs<std::string, TarnPassLogin::Handler>,
                   public engine::KeySink {
public:
    using Handler = TarnPassLogin::Handler;
    using JObjectPtr = TarnPassLogin::JObjectPtr;

    static constexpr const char* kPath = "UI/TarnPass";

    static constexpr const char* USERNAME_PATTERN = "^[a-zA-Z0-9_]{6,16}$";
    static constexpr const char* PASSWORD_PATTERN = "^[A-Za-z0-9+=-_.,<>?]{6,16}$";

    static constexpr const char* TIP_USERNAME_EMPTY = "请输入用户名";
    static constexpr const char* TIP_PASSWORD_EMPTY = "请输入密码";
    static constexpr const char* TIP_REPEAT_EMPTY = "请再次输入密码";
    static constexpr const char* TIP_USERNAME_BAD =
        "用户名错误，请输入6-16个字母或数字且不含特殊字符";
    static constexpr const char* TIP_PASSWORD_BAD =
        "密码错误，请输入6-16个字母或数字且不含特殊字符";
    static constexpr const char* TIP_REPEAT_DIFFERENT = "两次输入的密码不一致";

    // Side of the find-password QR plate and its quiet zone in modules.
    static constexpr float kCodeSize = 520;
    static constexpr int kQuietModules = 4;

    enum class Panel { None, Login, Register, FindPassword };

    // SetAppID(appID), then the screen as an overlay on the main stack
    // with (appID, onLogin). Without that stack it logs, calls onLogin with
    // null and returns null.
    static UIGroup* Show(const std::string& appID, Handler onLogin);
    // Registers the default look at kPath unless the app registered one.
    static void RegisterTemplate();
    static engine::Node* Build(engine::Node* parent);

    // Button actions.
    void ShowLogin();
    void ShowRegister();
    void ShowFindPassword();
    void DoQuickLogin();
    void DoLogin();
    void DoRegister();
    void DoFindPassword();
    // Goes back on the stack that shows the screen (the close button).
    void Close();

    Panel CurrentPanel() const;
    bool HasPendingLogin() const { return static_cast<bool>(onLogin_); }

    // The parts (null when the look lacks them).
    engine::Node* LoginPanel() const { return loginPanel_; }
    engine::Node* RegisterPanel() const { return registerPanel_; }
    engine::Node* FindPasswordPanel() const { return findPasswordPanel_; }
    engine::Node* FindPasswordButton() const { return findPasswordButton_; }
    // The find-password QR code's plate; its child "Code" holds the modules.
    engine::Node* QRImage() const { return qrImage_; }
    InputField* LoginUsername() const { return loginUsername_; }
    InputField* LoginPassword() const { return loginPassword_; }
    InputField* RegisterUsername() const { return registerUsername_; }
    InputField* RegisterPassword() const { return registerPassword_; }
    InputField* RegisterRepeat() const { return registerRepeat_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool OnKey(const engine::KeyEvent& key) override;
    void OnUIShowArgs(std::string appID, Handler onLogin) override;
    void OnUIClose() override;

private:
    void SetPanel(Panel panel);
    void OnReply(JObjectPtr result);

    Handler onLogin_;
    bool shown_ = false;
    std::string lastUsername_, lastPassword_;
    engine::Text* title_ = nullptr;
    engine::Node* loginPanel_ = nullptr;
    engine::Node* registerPanel_ = nullptr;
    engine::Node* findPasswordPanel_ = nullptr;
    engine::Node* findPasswordButton_ = nullptr;
    engine::Node* qrImage_ = nullptr;
    InputField* loginUsername_ = nullptr;
    InputField* loginPassword_ = nullptr;
    InputField* registerUsername_ = nullptr;
    InputField* registerPassword_ = nullptr;
    InputField* registerRepeat_ = nullptr;
};

}  // namespace VelaPlugin
