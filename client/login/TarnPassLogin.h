#pragma once
// TarnPassLogin: the client of the account service (visitor accounts and
// user-name accounts). All state is class-wide. Requests are form posts
// through HttpManager::SimplePost to the service's API host:
//   QuickLogin  /ucenter/user/login_with_visitor      appid, device, version
//   Login       /ucenter/user/login_with_username     username, pwd, appid, device, version
//   Register    /ucenter/user/register_with_username  username, pwd, appid, device, version
// "version" is the protocol version "1000000", "device" the bridge's device
// id. QuickLogin and Register show the waiting indicator (WaitTip); Login
// does not (the sign-in screen shows it itself, the silent start-up login
// shows none). Whoever shows the indicator hides it.
//
// Reply handling (HandleReply): a transport error shows the tip
// "登录失败，请检查网络设置" and yields null; a reply whose "code" (default -1;
// a text that is not a JSON object counts as {}) is not 0 shows its "msg"
// (default "登录失败") and yields null; otherwise "data" (an object, {} when
// absent) updates the stored user name and password ("username" and
// "password", each defaulting to what a sign-in with a name sent, else to
// the stored value), OpenID ("open_id") and
// Token ("token", each "" when absent), and the result is the login result
// {"type": "tarn", "appid", "openid", "token"}.
//
// Addresses. The API host is the plain setting "TARNPASS_API_URL"; the web
// host (the user centre) is "TARNPASS_WEB_URL", falling back to the API
// host. When neither is set, both fall back to the game-center base address
// "VELA_BASE_URL" (the reference service serves all three). Trailing "/"
// are dropped. With no address at all a request fails at once as a
// transport error (the tip, then null to the caller) and nothing is sent.
// The password-reset page is API host + "/ucenter/user/reset_password.html",
// the user centre web host + "/user/my.html?data=" + the percent-encoded
// JSON text of {"appid", "device", "openid", "token", "username",
// "redirect": false}.
//
// Credentials persist in SecurePrefs ("TarnPass_Username",
// "TarnPass_Password"), are overwritten by every successful reply and never
// cleared here. OpenID and Token live only in memory.
//
// Diagnostics: only when the client configuration's Log is on, lines
// prefixed "[TarnPass]": the request lines (application id, device id,
// protocol version and, for Login and Register, the user name) and
// "[TarnPass] RequestCallback: " + a transport error text. Passwords,
// tokens and reply bodies are never logged. Main thread only; replies
// arrive in HttpManager's per-frame tick.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/JObject.h"

class UIMod;

namespace VelaPlugin {

class TarnPassLogin {
public:
    using JObjectPtr = Data::Json::JObjectPtr;
    // Receives the login result, or null on any failure.
    using Handler = std::function<void(JObjectPtr)>;

    static constexpr const char* LOGIN_TYPE = "tarn";
    static constexpr const char* VERSION = "1000000";
    static constexpr const char* KEY_USERNAME = "TarnPass_Username";
    static constexpr const char* KEY_PASSWORD = "TarnPass_Password";

    // Plain settings (engine::PlayerPrefs) naming the service's hosts.
    static constexpr const char* PREF_API_URL = "TARNPASS_API_URL";
    static constexpr const char* PREF_WEB_URL = "TARNPASS_WEB_URL";
    static constexpr const char* PREF_BASE_URL = "VELA_BASE_URL";

    static constexpr const char* PATH_VISITOR = "/ucenter/user/login_with_visitor";
    static constexpr const char* PATH_LOGIN = "/ucenter/user/login_with_username";
    static constexpr const char* PATH_REGISTER = "/ucenter/user/register_with_username";
    static constexpr const char* PATH_RESET_PASSWORD = "/ucenter/user/reset_password.html";
    static constexpr const char* PATH_USER_CENTER = "/user/my.html";

    static constexpr const char* TIP_NETWORK = "登录失败，请检查网络设置";
    static constexpr const char* TIP_FAILED = "登录失败";
    // Transport error of a request that has no address to go to.
    static constexpr const char* NO_ADDRESS_ERROR = "No account service address";

    TarnPassLogin() = delete;

    static void SetAppID(const std::string& appID) { AppIDSlot() = appID; }
    static const std::string& AppID() { return AppIDSlot(); }
    static const std::string& OpenID() { return OpenIDSlot(); }
    static const std::string& Token() { return TokenSlot(); }

    // The stored credentials ("" when absent).
    static std::string Username();
    static void SetUsername(const std::string& value);
    static std::string Password();
    static void SetPassword(const std::string& value);

    static void QuickLogin(Handler cb);
    // Null at once when the stored user name or password is empty;
    // otherwise Login with them.
    static void AutoLogin(Handler cb);
    static void Login(const std::string& username, const std::string& password, Handler cb);
    static void Register(const std::string& username, const std::string& password, Handler cb);
    // The address of the password-reset page ("" without an address).
    static std::string FindPassword();
    // The framework's main stack, which the sign-in screen and the user
    // centre's QR code go on; the start screen (UI::ModMenu) installs it.
    // Empty, or giving null: there is none.
    static inline std::function<UIMod*()> MainStack;
    static UIMod* Stack() { return MainStack ? MainStack() : nullptr; }

    // The user centre for the current account: a QR code in TV mode
    // (QRCodeDialog on the main stack), else the device's browser
    // (NativeModule::OpenWebView). Without an address it logs and does
    // nothing.
    static void OpenUserCenter();
    // The user centre's address ("" without an address).
    static std::string UserCenterURL();

    // Hosts without a trailing "/" ("" when not set).
    static std::string ApiHost();
    static std::string WebHost();

    // {"type": "tarn", "appid", "openid", "token"} of the current state.
    static JObjectPtr LoginResult();
    // The user name and password a request sent (a sign-in with a name);
    // none for a visitor login.
    using Credentials = std::optional<std::pair<std::string, std::string>>;
    // The reply handling above, given the HTTP layer's error and body.
    // Credentials missing from a successful reply default to `sent`, else
    // to the stored ones.
    static JObjectPtr HandleReply(const std::optional<std::string>& error, const std::string& body,
                                  const Credentials& sent = std::nullopt);
    // `value` percent-encoded as a query value: letters, digits and "-._~"
    // stay, every other byte becomes "%XX" (upper-case hex).
    static std::string EscapeQueryValue(std::string_view value);

    // Forgets AppID, OpenID and Token, as in a new process.
    static void ResetForTests();

private:
    static std::string& AppIDSlot();
    static std::string& OpenIDSlot();
    static std::string& TokenSlot();
    static void Post(const char* path,
                     const std::vector<std::pair<std::string, std::string>>& fields, Handler cb,
                     Credentials sent = std::nullopt);
};

}  // namespace VelaPlugin
