/*
 * Signs players in over HTTP and builds the addresses of the service's web pages. A sign-in that
 * has something to send goes through Post, and HandleReply turns the answer into a stored session
 * and a result object, or into a tip and null. App id, open id and token live in the current
 * engine context, while user name and password persist in SecurePrefs. SetAppID has to come before
 * a request or UserCenterURL, since both send the app id.
 */
#include "client/login/TarnPassLogin.h"

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "online/crypto/SecurePrefs.h"
#include "online/http/HttpManager.h"
#include "online/http/WWWForm.h"
#include "ui/tips/CommonTip.h"
#include "ui/tips/QRCodeDialog.h"
#include "ui/tips/WaitTip.h"

namespace VelaPlugin {

using Data::Json::JObject;
using Data::Json::JObjectPtr;

namespace {

bool LogOn() {
    return Client::Ins && Client::Ins->Config && Client::Ins->Config->Log;
}

// A diagnostic line, only when the build setting Log is on.
void Diag(const std::string& line) {
    if (LogOn()) engine::Log::Info("[TarnPass] " + line);
}

// Without a client or native module this is "", and requests go out with an empty device field.
std::string DeviceID() {
    return Client::Ins && Client::Ins->Native ? Client::Ins->Native->GetDeviceID() : std::string();
}

// A member's text, or `def` when it is absent or null.
std::string Text(const Data::Json::JTokenPtr& token, const std::string& def) {
    return token->OptString(def).value_or(def);
}

std::string Setting(const char* key) {
    std::string url = engine::PlayerPrefs::GetString(key, "");
    // Paths here begin with "/", so a slash left on the host would be doubled. A value made only
    // of slashes ends up empty and counts as not set.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace

// State ------------------------------------------------------------------------

std::string& TarnPassLogin::AppIDSlot() {
    // The context finds its entry by type, so each slot declares its own struct; a plain
    // std::string would make the three share one value.
    struct AppID {
        std::string value;
    };
    return engine::Context::Current().Get<AppID>().value;
}
std::string& TarnPassLogin::OpenIDSlot() {
    struct OpenID {
        std::string value;
    };
    return engine::Context::Current().Get<OpenID>().value;
}
std::string& TarnPassLogin::TokenSlot() {
    struct Token {
        std::string value;
    };
    return engine::Context::Current().Get<Token>().value;
}

// The stored user name and password stay, so AutoLogin can still sign in after this.
void TarnPassLogin::ResetForTests() {
    AppIDSlot().clear();
    OpenIDSlot().clear();
    TokenSlot().clear();
}

std::string TarnPassLogin::Username() {
    return SecurePrefs::GetString(KEY_USERNAME, "");
}
void TarnPassLogin::SetUsername(const std::string& value) {
    SecurePrefs::SetString(KEY_USERNAME, value);
}
std::string TarnPassLogin::Password() {
    return SecurePrefs::GetString(KEY_PASSWORD, "");
}
void TarnPassLogin::SetPassword(const std::string& value) {
    SecurePrefs::SetString(KEY_PASSWORD, value);
}

// Addresses --------------------------------------------------------------------

std::string TarnPassLogin::ApiHost() {
    std::string api = Setting(PREF_API_URL);
    return api.empty() ? Setting(PREF_BASE_URL) : api;
}

std::string TarnPassLogin::WebHost() {
    std::string web = Setting(PREF_WEB_URL);
    return web.empty() ? ApiHost() : web;
}

std::string TarnPassLogin::FindPassword() {
    std::string host = ApiHost();
    return host.empty() ? std::string() : host + PATH_RESET_PASSWORD;
}

std::string TarnPassLogin::EscapeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case is three characters for each byte, so the string need not grow in the loop.
    out.reserve(value.size() * 3);
    for (char ch : value) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside kHex. As
        // unsigned, "é" (C3 A9) becomes "%C3%A9".
        auto c = static_cast<unsigned char>(ch);
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string TarnPassLogin::UserCenterURL() {
    std::string host = WebHost();
    if (host.empty()) return {};
    auto data = std::make_shared<JObject>();
    data->Add("appid", AppID());
    data->Add("device", DeviceID());
    data->Add("openid", OpenID());
    data->Add("token", Token());
    data->Add("username", Username());
    data->Add("redirect", false);
    // The JSON text holds quotes and braces, and its values may hold "&" or "#", which would end
    // the parameter early, so the whole text is encoded as one value.
    return host + PATH_USER_CENTER + "?data=" + EscapeQueryValue(data->ToString());
}

void TarnPassLogin::OpenUserCenter() {
    std::string url = UserCenterURL();
    if (url.empty()) {
        engine::Log::Warning("TarnPassLogin: no address for the user centre (" +
                             std::string(PREF_WEB_URL) + ", " + PREF_API_URL + ", " +
                             PREF_BASE_URL + ")");
        return;
    }
    bool tv = Client::Ins && Client::Ins->Config && Client::Ins->Config->TVMode;
    if (tv) {
        if (UIMod* stack = Stack())
            QRCodeDialog::Show(*stack, url);
        else
            engine::Log::Error("TarnPassLogin: no screen stack to show the user centre on");
        return;
    }
    if (Client::Ins && Client::Ins->Native) Client::Ins->Native->OpenWebView(url);
}

// Requests ---------------------------------------------------------------------

JObjectPtr TarnPassLogin::LoginResult() {
    // Reads the slots as they are now, so a new reply must be stored before this is called.
    auto r = std::make_shared<JObject>();
    r->Add("type", std::string(LOGIN_TYPE));
    r->Add("appid", AppID());
    r->Add("openid", OpenID());
    r->Add("token", Token());
    return r;
}

JObjectPtr TarnPassLogin::HandleReply(const std::optional<std::string>& error,
                                      const std::string& body, const Credentials& sent) {
    // An error that is present but empty counts as success of the transport, and the body then
    // decides.
    if (error && !error->empty()) {
        Diag("RequestCallback: " + *error);
        CommonTip::Show(TIP_NETWORK);
        return nullptr;
    }
    JObjectPtr reply = JObject::OptParse(body);
    // The default -1 makes a missing code a failure, so a body that is no JSON object ends here
    // with TIP_FAILED.
    if ((*reply)["code"]->OptInt(-1) != 0) {
        // An empty "msg" would show a blank tip: it counts as absent.
        std::string msg = Text((*reply)["msg"], TIP_FAILED);
        CommonTip::Show(msg.empty() ? TIP_FAILED : msg);
        return nullptr;
    }
    JObjectPtr data = (*reply)["data"]->OptObject();
    // Credentials the reply leaves out default to the ones this request
    // sent (a sign-in with a name), else to the stored ones; keeping an old
    // password after signing in with a new one would break the next
    // silent login.
    SetUsername(Text((*data)["username"], sent ? sent->first : Username()));
    SetPassword(Text((*data)["password"], sent ? sent->second : Password()));
    // Open id and token have no fallback to earlier values: one the reply leaves out becomes "",
    // so an old session is not mixed with a new one.
    OpenIDSlot() = (*data)["open_id"]->OptString();
    TokenSlot() = (*data)["token"]->OptString();
    return LoginResult();
}

void TarnPassLogin::Post(const char* path,
                         const std::vector<std::pair<std::string, std::string>>& fields, Handler cb,
                         Credentials sent) {
    std::string host = ApiHost();
    if (host.empty()) {
        // Takes the same path as a network failure, so the caller gets the tip and null. Here `cb`
        // runs before Post returns, which callers must allow for.
        JObjectPtr result = HandleReply(std::string(NO_ADDRESS_ERROR), "", sent);
        if (cb) cb(result);
        return;
    }
    Http::WWWForm form;
    for (const auto& [name, value] : fields)
        form.AddField(name, value);
    // The request outlives this call, so the lambda owns the callback and the sent credentials.
    // HandleReply runs first, so the session is already stored when `cb` is told.
    Http::HttpManager::SimplePost(
        host + path, form,
        [cb = std::move(cb), sent = std::move(sent)](const std::optional<std::string>& error,
                                                     engine::WebRequestPtr www) {
            JObjectPtr result = HandleReply(error, www ? www->text() : std::string(), sent);
            if (cb) cb(result);
        });
}

void TarnPassLogin::QuickLogin(Handler cb) {
    std::string device = DeviceID();
    Diag("QuickLogin: AppID=" + AppID() + " Device=" + device + " Version=" + VERSION);
    // Shown before Post, because Post may answer at once; shown afterwards, the indicator would
    // appear after the callback had its chance to hide it.
    WaitTip::Show();
    // No credentials are passed along, so a name or password missing from a visitor reply leaves
    // the stored one as it was.
    Post(PATH_VISITOR, {{"appid", AppID()}, {"device", device}, {"version", VERSION}},
         std::move(cb));
}

void TarnPassLogin::AutoLogin(Handler cb) {
    std::string username = Username(), password = Password();
    // Both are needed; with either one empty nothing is sent, no tip appears, and `cb` gets null
    // before this returns.
    if (username.empty() || password.empty()) {
        if (cb) cb(nullptr);
        return;
    }
    Login(username, password, std::move(cb));
}

void TarnPassLogin::Login(const std::string& username, const std::string& password, Handler cb) {
    std::string device = DeviceID();
    Diag("Login: AppID=" + AppID() + " Device=" + device + " Version=" + VERSION +
         " Username=" + username);
    // The pair at the end is not sent; it travels with the callback, so HandleReply can store what
    // was typed when the reply does not repeat it.
    Post(PATH_LOGIN,
         {{"username", username},
          {"pwd", password},
          {"appid", AppID()},
          {"device", device},
          {"version", VERSION}},
         std::move(cb), Credentials{{username, password}});
}

void TarnPassLogin::Register(const std::string& username, const std::string& password, Handler cb) {
    std::string device = DeviceID();
    Diag("Register: AppID=" + AppID() + " Device=" + device + " Version=" + VERSION +
         " Username=" + username);
    WaitTip::Show();
    // As in Login, the pair is kept for the reply, so a new account can be used by the next
    // AutoLogin even if the service returns neither name nor password.
    Post(PATH_REGISTER,
         {{"username", username},
          {"pwd", password},
          {"appid", AppID()},
          {"device", device},
          {"version", VERSION}},
         std::move(cb), Credentials{{username, password}});
}

}  // namespace VelaPlugin
