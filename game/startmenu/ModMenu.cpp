/*
 * Starts the client from the title scene and keeps the framework's screen stack alive across
 * scenes. Build puts the title card in the scene and the ModMenu layer under the persistent root,
 * so the layer outlasts the card. Awake installs the hooks, Start creates and initialises the
 * client, and Update polls until that is done, then moves on to the home screen and begins the
 * first update check. The updater reports back through the listener methods, which share hasPatch
 * and passUpdateTime. The title card merely reads the stage and failure text each frame.
 */
#include "game/startmenu/ModMenu.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "client/ads/AdsModule.h"
#include "client/config/ClientConfig.h"
#include "client/core/Client.h"
#include "client/core/Defines.h"
#include "client/login/TarnPassLogin.h"
#include "client/native/NativeModule.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/TimeAndChance.h"
#include "engine/Text.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/Theme.h"
#include "game/screens/BaseController.h"
#include "json/JObject.h"
#include "online/crypto/SecurePrefs.h"
#include "online/update/UpdateManager.h"
#include "services/audio/SettingsDialog.h"
#include "services/prefs/Prefs.h"
#include "services/stars/GameStaticData.h"
#include "services/utils/CUtils.h"
#include "ui/fit/ScreenFit.h"
#include "ui/tips/ModTip.h"
#include "ui/tips/QRCodeDialog.h"
#include "ui/lang/Texts.h"

namespace UI {

using engine::Log;
using engine::Node;
using VelaPlugin::Client;
using VelaPlugin::Update::UpdateManager;

namespace {

// The title card's hint: what the boot is doing, under three soft dots
// that breathe one after another.
class MenuCard : public engine::Behaviour {
public:
    engine::Text* hint = nullptr;
    std::vector<engine::Shape*> dots;

    // Polls the menu's stage instead of being notified. Without a menu the starting text and the
    // animation stay.
    void Update() override {
        const ModMenu* menu = ModMenu::Ins;
        const double t = engine().time().unscaledTime;
        std::string text = Texts::Get("start.starting");
        bool animate = true;
        if (menu) {
            switch (menu->stage()) {
                case ModMenu::Stage::Waiting:
                case ModMenu::Stage::Booting:
                    // The plug-in's answer may take a while on a device.
                    text = Texts::Get(t > 3 ? "start.waiting" : "start.starting");
                    break;
                case ModMenu::Stage::Ready: text = Texts::Get("start.ready"); break;
                case ModMenu::Stage::Failed:
                    text = Texts::Format("start.failed", {menu->failure()});
                    animate = false;
                    break;
            }
        }
        // Assigns only on a change, so an unchanged text is not set again every frame.
        if (hint && hint->text != text) hint->text = text;
        for (size_t i = 0; i < dots.size(); ++i) {
            // The phase advances 2.2 radians a second, a cycle of about 2.9 seconds, and each dot
            // trails the one before it by 0.55 radians, or a quarter of a second.
            double phase = t * 2.2 - static_cast<double>(i) * 0.55;
            // The sine is mapped to 0..1 first, so alpha swings between 0.35 and 0.9. After a
            // failure the dots hold still at 0.2.
            float a =
                animate ? static_cast<float>(0.35 + 0.55 * (0.5 + 0.5 * std::sin(phase))) : 0.2f;
            dots[i]->color.a = a;
        }
    }
};

void BuildTitleCard(Node* root) {
    using namespace ScreenKit;
    Sky(root, 0);
    Node* card = Box(root, "TitleCard", {540, 1060}, {860, 520});
    Shadow(card, 60, engine::Shape::Kind::Rect, 12);
    Node* face = card->AddChild("Face");
    face->StretchToParent();
    Fill(face, {1, 1, 1, 0.9f}, 60);
    Label(CenterBox(card, "Title", {0, 70}, {800, 150}), Texts::Get("start.title"), 96,
          Theme::kInk);
    Label(CenterBox(card, "Subtitle", {0, -40}, {800, 70}), Texts::Get("start.subtitle"), 42,
          Theme::kMuted, Theme::kFont);
    auto* behaviour = card->AddComponent<MenuCard>();
    for (int i = 0; i < 3; ++i) {
        // Places the three dots at x -50, 0 and 50.
        Node* dot = CenterBox(card, "Dot", {-50.f + 50.f * static_cast<float>(i), -150}, {26, 26});
        behaviour->dots.push_back(Fill(dot, Theme::kAccent, 0, engine::Shape::Kind::Ellipse));
    }
    behaviour->hint = Label(Box(root, "Hint", {540, 700}, {900, 70}), Texts::Get("start.starting"),
                            44, {1, 1, 1, 0.92f}, Theme::kFont);
}

// %g drops trailing zeros and keeps six significant digits: 2.5 gives "2.5" and 3 gives "3".
std::string SizeText(float size) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(size));
    return buf;
}

}  // namespace

// Scene and layer -------------------------------------------------------------

void ModMenu::Build(engine::Engine& engine, Node* root) {
    // The fade to the home screen needs the cross-screen services.
    Node* persistent = engine.persistentRoot();
    // Services already under the persistent root are kept, so building this scene again does not
    // add a second set.
    if (!persistent->Find(BaseController::kServicesName))
        BaseController::DefaultServices(persistent);
    CreateLayer(engine);
    BuildTitleCard(root);
}

ModMenu* ModMenu::CreateLayer(engine::Engine& engine) {
    Node* persistent = engine.persistentRoot();
    // A layer left from an earlier call is destroyed first, so calling this again replaces the
    // layer instead of stacking another.
    for (const auto& child : persistent->children())
        if (child->name() == kLayerName) engine.Destroy(child.get());
    // A fitted canvas of its own (transparent edges): the framework's
    // screens keep the reference layout on any screen.
    ScreenFit* fit = ScreenFit::Create(persistent, kLayerName, {0, 0, 0, 0});
    // As wide as any screen: a page's dim covers a landscape screen's menu
    // buttons too, beyond the portrait column.
    fit->Wide = {21, 9};
    // Wide is changed after Create, so the fit has to be redone to take it into account.
    fit->Refit();
    Node* layer = fit->node();
    layer->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    // The stack's groups stretch over the safe panel; the tips layer (a
    // stack of its own, drawn above) too.
    Node* stack = fit->SafeArea;
    // The component sits on the safe area node, not on the layer itself. The node owns it; the
    // returned pointer is for use, not for deletion.
    auto* menu = stack->AddComponent<ModMenu>();
    ModTip::Create(stack);
    return menu;
}

// Connects the framework's static hooks to this menu. The lambdas capture no menu or client but
// look up Ins when called, so they keep working after the layer is replaced, and installing them
// again just overwrites them.
void ModMenu::InstallHooks() {
    SettingsDialog::framework = []() -> std::optional<SettingsDialog::Framework> {
        Client* c = Client::Ins;
        // No value tells the settings dialog that there is no client or configuration to describe
        // yet.
        if (!c || !c->Config) return std::nullopt;
        SettingsDialog::Framework f;
        f.version = c->Config->Version;
        UpdateManager* updater = UpdateManager::Existing();
        // -1 stands for no updater. Existing is used so that its absence can be seen here.
        f.patchVersion = updater ? updater->PatchVersionCode() : -1;
        // Feedback needs the native module, the configuration switch and a usable address; if one
        // is missing, both feedback fields keep their defaults.
        if (c->Native && c->Config->SupportFeedback && UsableAddress(c->Config->FeedbackURL)) {
            f.feedbackUrl = c->Config->FeedbackURL;
            f.openWebView = [](const std::string& url) {
                // Checked again because the client may have changed between filling in the dialog
                // and the press.
                if (Client::Ins && Client::Ins->Native) Client::Ins->Native->OpenWebView(url);
            };
        }
        return f;
    };
    Client::EndFirstRun = [] { GameStaticData::isFirstInGame(false); };
    VelaPlugin::TarnPassLogin::MainStack = []() -> UIMod* { return ModMenu::Ins; };
    VelaPlugin::NativeModule::QRCodeOpener = [](const std::string& url) {
        if (ModMenu::Ins)
            QRCodeDialog::Show(*ModMenu::Ins, url);
        else
            Log::Error("[ModMenu] no screen stack to show the QR code on");
    };
}

// Lifecycle ------------------------------------------------------------------

int64_t ModMenu::Now() {
    // An injected clock takes precedence over the engine's UTC time; both count in seconds, as the
    // resume check expects.
    if (clock) return clock();
    return static_cast<int64_t>(engine::TimeAndChance::Current().UtcSeconds());
}

bool ModMenu::UsableAddress(const std::string& url) {
    size_t scheme = url.find("://");
    return scheme != std::string::npos && scheme > 0 && scheme + 3 < url.size();
}

// A zero time stops resume checks until a check passes again, and the cleared flag lets Update
// start a first check again.
void ModMenu::ResetForTests() {
    passUpdateTime = 0;
    firstCheckStarted_ = false;
}

void ModMenu::Awake() {
    UIModT<ModMenu>::Awake();
    // Done in Awake so the hooks are in place before Start initialises the client.
    InstallHooks();
}

// Detaches from the updater only if this menu is still its listener, so a newer menu's
// registration is left alone.
void ModMenu::OnDestroy() {
    // The updater must not call a listener that is gone.
    if (UpdateManager* updater = UpdateManager::Existing(); updater && updater->Listener == this)
        updater->Listener = nullptr;
    UIModT<ModMenu>::OnDestroy();
}

// Client creation and updater set-up can throw; the exception's text is kept for the title card
// and start-up ends there. The rest, including keepScreenOn, runs only when both succeed.
void ModMenu::Start() {
    stage_ = Stage::Booting;
    try {
        Client::Create();
        UpdateManager::Ins()->Init(Client::Ins->Config->VersionCode);
    } catch (const std::exception& e) {
        stage_ = Stage::Failed;
        failure_ = e.what();
        Log::Error(std::string("[ModMenu] start-up stopped: ") + e.what());
        return;
    }
    Client::Ins->Init([] {
        // The banner, unless a purchase removed the ads for good.
        if (SecurePrefs::GetBool(Prefs::KEY_IS_REMOVED_AD, false)) return;
        // Tested inside the callback, as Init may call it at a later time.
        if (Client::Ins && Client::Ins->Ads) Client::Ins->Ads->ShowBanner("");
    });
    if (keepScreenOn) keepScreenOn();
}

// Reports no idle time until the menu has moved on, so waiting during the boot does not count as
// idling.
double ModMenu::IdleTime() const {
    return movedOn_ ? Behaviour::IdleTime() : 0;
}

void ModMenu::Update() {
    if (!Client::IsInited()) return;
    // Failed is final: a client that is initialised anyway does not turn it into Ready.
    if (stage_ != Stage::Failed) stage_ = Stage::Ready;
    if (!movedOn_) {
        // Set before the scene is tested, so the move is tried once. A layer created in another
        // scene stays there and still counts as moved on.
        movedOn_ = true;
        if (engine().activeSceneName() == kMenuScene) {
            int home = engine().SceneIndex(kHomeScene);
            if (home >= 0)
                CUtils::LoadScene(home, true);
            else
                Log::Error("[ModMenu] no scene \"Home\" to move on to");
        }
    }
    // The first check of the process: once there is somewhere to ask.
    if (!firstCheckStarted_ && UsableAddress(Client::Ins->Config->CheckUpdateURL)) {
        // Set before the call so the check starts once. Until the address is usable the flag stays
        // false and the condition is tested again each frame.
        firstCheckStarted_ = true;
        CheckUpdate();
    }
}

// Acts on resume only. It needs an earlier check that passed, since passUpdateTime is 0 until
// then, and at least kResumeCheckSeconds since that pass; exactly that long is enough.
void ModMenu::OnApplicationPause(bool paused) {
    if (paused) return;
    if (passUpdateTime == 0 || !Client::IsInited()) return;
    if (Now() - passUpdateTime < kResumeCheckSeconds) return;
    CheckUpdate();
}

// Sends the application id, package type and device id with the request and registers this menu as
// the listener. Without the native module the last two are empty strings.
void ModMenu::CheckUpdate() {
    Client* c = Client::Ins;
    if (!c || !c->Config) return;
    auto custom = std::make_shared<VelaPlugin::Data::Json::JObject>();
    custom->Add("appId", std::string(VelaPlugin::Defines::VELA_GAME_CENTER_APPID));
    custom->Add("pkgType", c->Native ? c->Native->GetPkgType() : std::string());
    custom->Add("udid", c->Native ? c->Native->GetDeviceID() : std::string());
    UpdateManager::Ins()->CheckUpdate(c->Config->CheckUpdateURL, custom, this);
}

// Listener -------------------------------------------------------------------

void ModMenu::OnPassUpdate() {
    // Set only when a check passes, so a failed one does not postpone the next resume check.
    passUpdateTime = Now();
    // hasPatch is 0 for none and 1 once a patch was found. A pass after that moves it through 2
    // back to 0 and restarts the game; a pass at 0 records just the time. It is cleared before the
    // restart so that one patch causes one restart.
    if (hasPatch == 1) hasPatch = 2;
    if (hasPatch == 2) {
        hasPatch = 0;
        if (Client::Ins) Client::Ins->RestartGame();
    }
}

void ModMenu::OnFindMainUpdate(const std::string& /*info*/) {
    UpdateManager::Ins()->GoToMainUpdate();
}

void ModMenu::OnFindPatchUpdate(const std::string& info, float size) {
    Log::Info("Find patch: " + info + ", " + SizeText(size));
    // Marked before the updater is asked to go on, so a pass reported from within that call
    // already finds it.
    hasPatch = 1;
    UpdateManager::Ins()->GotoPatchUpdate();
}

// Logs and changes no state: a patch already found stays marked, and the time of the last pass is
// kept.
void ModMenu::OnError(const std::string& error) {
    Log::Error("热更新出错: " + error);
}

}  // namespace UI
