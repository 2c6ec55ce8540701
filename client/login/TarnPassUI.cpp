/*
 * Builds the sign-in dialog as a node tree, finds its parts again by path, and turns button
 * presses into account requests. Build names the nodes and Awake looks up the same names, so the
 * two must change together. When the screen is shown, it stores the caller's handler, fills the
 * login fields from the saved account and opens the login panel. Login, registration and guest
 * login put up the wait tip and end in OnReply, which closes the screen before it passes the
 * result on. The stored handler is the state to watch: OnReply or OnUIClose, whichever takes it
 * first, empties it, so the other has nothing left to call.
 */
#include "client/login/TarnPassUI.h"

#include <cmath>
#include <optional>
#include <regex>

#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/login/InputField.h"
#include "client/native/NativeModule.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "ui/look/DialogLook.h"
#include "ui/stack/UIMod.h"
#include "ui/stack/UIResources.h"
#include "ui/stack/UIStack.h"
#include "ui/tips/CommonTip.h"
#include "ui/tips/QRCode.h"
#include "ui/tips/QRCodeNodes.h"
#include "ui/tips/WaitTip.h"
#include "ui/lang/Texts.h"

namespace VelaPlugin {

using engine::Node;
using engine::Vec2;

namespace {

// The panels' titles (keys of the text tables).
constexpr const char* kLoginTitle = "login.title";
constexpr const char* kRegisterTitle = "login.register_title";
constexpr const char* kFindPasswordTitle = "login.find_title";

// Offsets below are measured from the card's centre with y growing upwards, so x runs from -450 to
// 450 and y from -520 to 520.
constexpr Vec2 kCardSize{900, 1040};
constexpr Vec2 kFieldSize{760, 112};
constexpr Vec2 kWideButton{640, 120};

// Null while there is no client or no configuration yet. The client keeps ownership, so callers
// read what they need at once and do not store the pointer.
const ClientConfig* Config() {
    return Client::Ins && Client::Ins->Config ? Client::Ins->Config.get() : nullptr;
}

// The panel fills the card, so its children use the card's own coordinates and the panels lie
// exactly over one another.
Node* MakePanel(Node* card, const std::string& name) {
    Node* panel = card->AddChild(name);
    panel->StretchToParent();
    return panel;
}

// `y` is the caption's centre, 85 above the centre of its field. For 340 over 255 the caption ends
// at 340 - 28 = 312 and the field begins at 255 + 56 = 311, so the two do not overlap.
void Caption(Node* panel, const std::string& text, float y) {
    Node* n = panel->AddChild("Caption");
    n->SetSize({kFieldSize.x, 56});
    n->SetAnchoredPosition({0, y});
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->style.size = 38;
    t->style.hAlign = engine::HAlign::Left;
    t->color = DialogLook::kMuted;
}

// Returns the text component so that a caller can adjust it further, as Link does with the
// alignment.
engine::Text* ButtonLabel(Node* button, const std::string& label, float size, engine::Color color) {
    Node* l = button->AddChild("Label");
    l->StretchToParent();
    auto* t = l->AddComponent<engine::Text>();
    t->text = label;
    t->style.font = "Sans-Bold";
    t->style.size = size;
    t->color = color;
    return t;
}

// A pill button in the look of DialogLook::PillButton, named `name`.
Node* Pill(Node* parent, const std::string& name, const std::string& label, Vec2 center,
           engine::Color color, Vec2 size = kWideButton) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    auto* s = n->AddComponent<engine::Shape>();
    // Half the height rounds the short sides into half circles: 60 for the usual height of 120.
    s->radius = size.y / 2;
    s->color = color;
    s->raycastTarget = true;
    ButtonLabel(n, label, 50, {1, 1, 1, 1});
    n->AddComponent<engine::Button>();
    return n;
}

// A text-only button of `size`; its label aligned as `align` says.
Node* Link(Node* parent, const std::string& name, const std::string& label, Vec2 center,
           Vec2 size = {440, 84}, engine::HAlign align = engine::HAlign::Center, float font = 42) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    auto* s = n->AddComponent<engine::Shape>();
    s->color = {1, 1, 1, 0};  // invisible, but takes the press
    s->raycastTarget = true;
    ButtonLabel(n, label, font, DialogLook::kSecondary)->style.hAlign = align;
    n->AddComponent<engine::Button>();
    return n;
}

// Draws `text` as a QR code (black modules on the plate's white) under
// `plate` as the node "Code", one rectangle per horizontal run of dark
// modules; whole units per module, as the QR-code dialog does.
void DrawQRCode(Node* plate, const std::string& text) {
    // The old code goes before the new text is encoded. Opening the panel again therefore does not
    // stack codes, and a text that cannot be encoded leaves an empty plate instead of an outdated
    // code.
    if (Node* old = plate->Find("Code")) plate->engine().Destroy(old);
    std::optional<QRCode> qr = QRCode::Encode(text);
    if (!qr) {
        engine::Log::Error("TarnPassUI: cannot encode a text of " + std::to_string(text.size()) +
                           " bytes as a QR code");
        return;
    }
    QRCodeNodes::Draw(plate, *qr, TarnPassUI::kCodeSize, TarnPassUI::kQuietModules);
}

// Does nothing when the path or its Button is missing, so a renamed node shows up as a dead button
// and not as an error.
void OnClick(Node* root, const std::string& path, std::function<void()> fn) {
    if (Node* n = root->Find(path))
        if (auto* b = n->GetComponent<engine::Button>()) b->AddOnClick(std::move(fn));
}

// Null when either the node or its InputField is missing; the methods that use the fields check
// for that.
InputField* FieldAt(Node* root, const std::string& path) {
    Node* n = root->Find(path);
    return n ? n->GetComponent<InputField>() : nullptr;
}

}  // namespace

// Template -----------------------------------------------------------------------

void TarnPassUI::RegisterTemplate() {
    UIResources::RegisterDefault(kPath, &TarnPassUI::Build);
}

Node* TarnPassUI::Build(Node* parent) {
    using Type = InputField::ContentType;
    // The names given from here on are the paths used by the OnClick calls below and by Awake.
    Node* root = parent->AddChild("TarnPass");
    root->StretchToParent();
    Node* backdrop = root->AddChild("Backdrop");
    backdrop->StretchToParent();
    auto* dim = backdrop->AddComponent<engine::Shape>();
    dim->color = {0.02f, 0.04f, 0.1f, 0.6f};
    dim->raycastTarget = true;  // presses stop here while the screen is up
    Node* card = DialogLook::Card(root, kCardSize);
    DialogLook::Title(card, Texts::Get(kLoginTitle));

    Node* close = card->AddChild("CloseButton");
    close->SetSize({96, 96});
    // The centre lies 76 in from both edges, at x = 450 - 76 = 374 and y = 520 - 76 = 444. With a
    // half size of 48, the disc keeps 28 units clear of the card's top and right edges.
    close->SetAnchoredPosition({kCardSize.x / 2 - 76, kCardSize.y / 2 - 76});
    auto* closeShape = close->AddComponent<engine::Shape>();
    closeShape->kind = engine::Shape::Kind::Ellipse;
    closeShape->color = DialogLook::kNeutral;
    closeShape->raycastTarget = true;
    ButtonLabel(close, "\u00D7", 60, {1, 1, 1, 1});
    close->AddComponent<engine::Button>();

    Node* login = MakePanel(card, "LoginPanel");
    Caption(login, Texts::Get("login.username"), 340);
    InputField::Create(login, "Username", {0, 255}, kFieldSize, Texts::Get("login.username_hint"));
    Caption(login, Texts::Get("login.password"), 150);
    InputField::Create(login, "Password", {0, 65}, kFieldSize, Texts::Get("login.password_hint"),
                       Type::Password);
    // Under the password field, flush with its right edge.
    Link(login, "FindPasswordButton", Texts::Get("login.forgot"), {kFieldSize.x / 2 - 210, -30},
         {420, 70}, engine::HAlign::Right, 38);
    // The rows are spaced by their heights: the forgot link covers 5 to -65, this button -80 to
    // -200, the guest button -225 to -345 and the register link -368 to -452. Resizing one means
    // checking its neighbours.
    Pill(login, "SignInButton", Texts::Get("login.sign_in"), {0, -140}, DialogLook::kPrimary);
    Pill(login, "GuestButton", Texts::Get("login.guest"), {0, -285}, DialogLook::kSecondary);
    Link(login, "RegisterLink", Texts::Get("login.register_link"), {0, -410});

    // Username and Password occur in both panels, so a lookup has to include the panel's name to
    // reach the right field.
    Node* reg = MakePanel(card, "RegisterPanel");
    Caption(reg, Texts::Get("login.username"), 340);
    InputField::Create(reg, "Username", {0, 255}, kFieldSize,
                       Texts::Get("login.new_username_hint"));
    Caption(reg, Texts::Get("login.password"), 150);
    InputField::Create(reg, "Password", {0, 65}, kFieldSize, Texts::Get("login.new_password_hint"),
                       Type::Password);
    Caption(reg, Texts::Get("login.repeat"), -40);
    InputField::Create(reg, "RepeatPassword", {0, -125}, kFieldSize,
                       Texts::Get("login.repeat_hint"), Type::Password);
    Pill(reg, "RegisterButton", Texts::Get("login.register"), {0, -270}, DialogLook::kPrimary);
    Link(reg, "LoginLink", Texts::Get("login.back"), {0, -410});

    Node* find = MakePanel(card, "FindPasswordPanel");
    Node* message = find->AddChild("Message");
    message->SetSize({kCardSize.x - 100, 90});
    message->SetAnchoredPosition({0, 300});
    auto* text = message->AddComponent<engine::Text>();
    text->text = Texts::Get("login.scan_to_reset");
    text->style.size = 40;
    text->style.wrap = true;
    text->color = DialogLook::kMuted;
    Node* plate = find->AddChild("QRImage");
    plate->SetSize({kCodeSize, kCodeSize});
    // The plate covers 250 down to -270, which fits between the message ending at 255 and the link
    // starting at -368.
    plate->SetAnchoredPosition({0, -10});
    plate->AddComponent<engine::Shape>()->color = {1, 1, 1, 1};
    Link(find, "LoginLink", Texts::Get("login.back"), {0, -410});

    // Added after all the parts exist, so that Awake can find them even if it runs as soon as the
    // component is attached.
    auto* ui = root->AddComponent<TarnPassUI>();
    // The handlers hold a bare pointer to the component, which sits on the root above these
    // buttons. They are attached here and not in Awake, so a template registered by an app has to
    // connect its own buttons.
    OnClick(root, "Card/CloseButton", [ui] { ui->Close(); });
    OnClick(root, "Card/LoginPanel/SignInButton", [ui] { ui->DoLogin(); });
    OnClick(root, "Card/LoginPanel/GuestButton", [ui] { ui->DoQuickLogin(); });
    OnClick(root, "Card/LoginPanel/RegisterLink", [ui] { ui->ShowRegister(); });
    OnClick(root, "Card/LoginPanel/FindPasswordButton", [ui] { ui->DoFindPassword(); });
    OnClick(root, "Card/RegisterPanel/RegisterButton", [ui] { ui->DoRegister(); });
    OnClick(root, "Card/RegisterPanel/LoginLink", [ui] { ui->ShowLogin(); });
    OnClick(root, "Card/FindPasswordPanel/LoginLink", [ui] { ui->ShowLogin(); });
    return root;
}

void TarnPassUI::Awake() {
    Node* root = node();
    // A part the look lacks stays null, and the methods below skip it. That lets an app's template
    // leave parts out.
    if (Node* t = root->Find("Card/Title")) title_ = t->GetComponent<engine::Text>();
    loginPanel_ = root->Find("Card/LoginPanel");
    registerPanel_ = root->Find("Card/RegisterPanel");
    findPasswordPanel_ = root->Find("Card/FindPasswordPanel");
    findPasswordButton_ = root->Find("Card/LoginPanel/FindPasswordButton");
    qrImage_ = root->Find("Card/FindPasswordPanel/QRImage");
    loginUsername_ = FieldAt(root, "Card/LoginPanel/Username");
    loginPassword_ = FieldAt(root, "Card/LoginPanel/Password");
    registerUsername_ = FieldAt(root, "Card/RegisterPanel/Username");
    registerPassword_ = FieldAt(root, "Card/RegisterPanel/Password");
    registerRepeat_ = FieldAt(root, "Card/RegisterPanel/RepeatPassword");
}

void TarnPassUI::OnEnable() {
    // The focus system is handed this object's address, so each registration needs the matching
    // removal in OnDisable.
    engine().focus().AddSink(this);
}

void TarnPassUI::OnDisable() {
    engine().focus().RemoveSink(this);
}

bool TarnPassUI::OnKey(const engine::KeyEvent& key) {
    using engine::Key;
    // Being enabled is not enough: shown_ is set once the show arguments have arrived and cleared
    // when closing starts. Outside that span the key is left for others.
    if (!shown_) return false;
    if (key.key != Key::Back && key.key != Key::Escape && key.key != Key::Backspace) return false;
    Close();
    return true;
}

// Showing and closing ----------------------------------------------------------------

UIGroup* TarnPassUI::Show(const std::string& appID, Handler onLogin) {
    TarnPassLogin::SetAppID(appID);
    UIMod* stack = TarnPassLogin::Stack();
    if (!stack) {
        engine::Log::Error("TarnPassUI: no screen stack to show the sign-in screen on");
        if (onLogin) onLogin(nullptr);
        return nullptr;
    }
    // Must come before Overlay, which refers to the screen by its path alone. It runs at each
    // Show, and a template the app has registered stays in force.
    RegisterTemplate();
    return stack->Overlay({kPath}, {appID, std::move(onLogin)});
}

void TarnPassUI::OnUIShowArgs(std::string /*appID*/, Handler onLogin) {
    // The app id is not needed here because Show has already given it to TarnPassLogin.
    onLogin_ = std::move(onLogin);
    shown_ = true;
    // Hides all three panels first, whatever the template or an earlier showing left active;
    // ShowLogin brings up the first one after the fields are filled.
    SetPanel(Panel::None);
    const ClientConfig* config = Config();
    // With no configuration the button is hidden, the same as when the setting is off.
    if (findPasswordButton_) findPasswordButton_->SetActive(config && config->SupportQRCode);
    lastUsername_ = TarnPassLogin::Username();
    lastPassword_ = TarnPassLogin::Password();
    if (loginUsername_) loginUsername_->SetText(lastUsername_);
    if (loginPassword_) loginPassword_->SetText(lastPassword_);
    ShowLogin();
}

void TarnPassUI::OnUIClose() {
    // Cleared first, so that a reply arriving from now on is dropped by OnReply.
    shown_ = false;
    // Focus is shared by all input fields, so it is released only if the focused one belongs to
    // this screen; a field elsewhere keeps it.
    if (InputField* f = InputField::Focused(); f && f->node()->IsDescendantOf(node())) f->Blur();
    // The caller hears once: null when the player leaves without logging in.
    if (Handler cb = std::move(onLogin_)) {
        // A moved-from std::function may still hold something, so it is emptied explicitly. This
        // happens before the call, so HasPendingLogin is already false if the callback asks.
        onLogin_ = nullptr;
        cb(nullptr);
    }
    SingleUiBehaviour<TarnPassUI>::OnUIClose();
}

void TarnPassUI::Close() {
    auto* stack = node()->GetComponentInParent<UIStack>();
    if (!stack) return;
    // Back closes the topmost group: that must be this screen's.
    UIGroup* top = stack->Top();
    // An item's instance may be this node or an ancestor of it, and both count. Exists is tested
    // before Instance is compared. With no top group, or one without items, the answer stays false
    // and nothing is closed.
    bool mine = false;
    if (top)
        for (const auto& item : top->Items)
            mine = mine || (item.Exists() &&
                            (item.Instance == node() || node()->IsDescendantOf(item.Instance)));
    if (!mine) {
        engine::Log::Error("TarnPassUI: the sign-in screen is not the topmost screen");
        return;
    }
    stack->Back(true);
}

// Panels -----------------------------------------------------------------------------

TarnPassUI::Panel TarnPassUI::CurrentPanel() const {
    // The answer is read from the nodes and not from a stored value, so it stays right if
    // something else switches a panel. Should several be active, the first in this order wins.
    if (loginPanel_ && loginPanel_->activeSelf()) return Panel::Login;
    if (registerPanel_ && registerPanel_->activeSelf()) return Panel::Register;
    if (findPasswordPanel_ && findPasswordPanel_->activeSelf()) return Panel::FindPassword;
    return Panel::None;
}

// The only place that switches panels, which keeps at most one of them active. It does not touch
// the input fields. None hides all three and leaves the title as it was.
void TarnPassUI::SetPanel(Panel panel) {
    if (loginPanel_) loginPanel_->SetActive(panel == Panel::Login);
    if (registerPanel_) registerPanel_->SetActive(panel == Panel::Register);
    if (findPasswordPanel_) findPasswordPanel_->SetActive(panel == Panel::FindPassword);
    if (!title_) return;
    switch (panel) {
        case Panel::Login: title_->text = Texts::Get(kLoginTitle); break;
        case Panel::Register: title_->text = Texts::Get(kRegisterTitle); break;
        case Panel::FindPassword: title_->text = Texts::Get(kFindPasswordTitle); break;
        case Panel::None: break;
    }
}

void TarnPassUI::ShowLogin() {
    SetPanel(Panel::Login);
}

void TarnPassUI::ShowRegister() {
    SetPanel(Panel::Register);
}

void TarnPassUI::ShowFindPassword() {
    SetPanel(Panel::FindPassword);
    // The code is drawn again at each opening, so it follows the address TarnPassLogin gives at
    // that moment.
    if (qrImage_) DrawQRCode(qrImage_, TarnPassLogin::FindPassword());
}

// Actions ----------------------------------------------------------------------------

void TarnPassUI::DoLogin() {
    std::string username = loginUsername_ ? loginUsername_->text() : "";
    std::string password = loginPassword_ ? loginPassword_->text() : "";
    // Only emptiness is checked here. The name and password patterns belong to registration, so an
    // account that does not fit them can still be sent for login.
    if (username.empty()) {
        CommonTip::Show(TIP_USERNAME_EMPTY);
        ShowLogin();
        return;
    }
    if (password.empty()) {
        CommonTip::Show(TIP_PASSWORD_EMPTY);
        ShowLogin();
        return;
    }
    lastUsername_ = username;
    lastPassword_ = password;
    WaitTip::Show();
    // The reply may come after the node is gone, so the life token is tested before anything
    // touches `this`. The wait tip is not part of this screen and has to be taken down on that
    // path too, since OnReply will not run.
    TarnPassLogin::Login(username, password, [alive = node()->LifeToken(), this](JObjectPtr r) {
        if (alive.expired()) {
            WaitTip::Hide();
            return;
        }
        OnReply(std::move(r));
    });
}

void TarnPassUI::DoRegister() {
    // Static, so each pattern is compiled once, at the first registration attempt, and reused
    // afterwards.
    static const std::regex kUsername(USERNAME_PATTERN);
    static const std::regex kPassword(PASSWORD_PATTERN);
    std::string username = registerUsername_ ? registerUsername_->text() : "";
    std::string password = registerPassword_ ? registerPassword_->text() : "";
    std::string repeat = registerRepeat_ ? registerRepeat_->text() : "";
    // Holds the first failed check, so the player sees one tip at a time. With the name "abc12", a
    // valid password and a different repetition, the tip is TIP_USERNAME_BAD, as five characters
    // are too few. With "abc123" as the name the chain goes on and ends at TIP_REPEAT_DIFFERENT.
    const char* failure = nullptr;
    if (username.empty())
        failure = TIP_USERNAME_EMPTY;
    else if (password.empty())
        failure = TIP_PASSWORD_EMPTY;
    else if (repeat.empty())
        failure = TIP_REPEAT_EMPTY;
    else if (!std::regex_match(username, kUsername))
        failure = TIP_USERNAME_BAD;
    else if (!std::regex_match(password, kPassword))
        failure = TIP_PASSWORD_BAD;
    else if (password != repeat)
        failure = TIP_REPEAT_DIFFERENT;
    if (failure) {
        CommonTip::Show(failure);
        return;
    }
    WaitTip::Show();
    // `repeat` has done its work by now and is not sent. The life token guards `this` as in
    // DoLogin.
    TarnPassLogin::Register(username, password, [alive = node()->LifeToken(), this](JObjectPtr r) {
        if (alive.expired()) {
            WaitTip::Hide();
            return;
        }
        OnReply(std::move(r));
    });
}

// Needs no input, so whatever stands in the fields is neither read nor checked.
void TarnPassUI::DoQuickLogin() {
    WaitTip::Show();
    TarnPassLogin::QuickLogin([alive = node()->LifeToken(), this](JObjectPtr r) {
        if (alive.expired()) {
            WaitTip::Hide();
            return;
        }
        OnReply(std::move(r));
    });
}

void TarnPassUI::DoFindPassword() {
    const ClientConfig* config = Config();
    // In TV mode the address is shown as a code inside this screen; otherwise the page opens in a
    // web view and the login panel stays as it is.
    if (config && config->TVMode) {
        ShowFindPassword();
        return;
    }
    std::string url = TarnPassLogin::FindPassword();
    if (url.empty()) {
        engine::Log::Warning("TarnPassUI: no address for the password-reset page");
        return;
    }
    if (Client::Ins && Client::Ins->Native) Client::Ins->Native->OpenWebView(url);
}

void TarnPassUI::OnReply(JObjectPtr result) {
    // Comes before the early return, so that the wait tip also goes away after a failure or a late
    // reply.
    WaitTip::Hide();
    // A failure keeps the screen up (its tip is showing); so does a reply
    // that comes after the screen was closed.
    if (!result || !shown_) return;
    // The handler is taken out before Close because closing leads to OnUIClose, which would
    // otherwise call it with null ahead of the real result.
    Handler cb = std::move(onLogin_);
    onLogin_ = nullptr;
    // Close first: the callback may open another screen on this stack, and
    // Back must close this one.
    Close();
    // Uses only the local handler and result, so it does not matter whether the component outlives
    // Close.
    if (cb) cb(std::move(result));
}

}  // namespace VelaPlugin
