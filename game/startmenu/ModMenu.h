#pragma once
// UI::ModMenu: the start screen (scene "Menu", index 0) and the main stack
// of the framework's screens (the account panel, the QR-code dialog). Its
// single instance is UI::ModMenu::Ins.
//
// The scene shows a calm title card while the client boots. The ModMenu
// itself lives on a persistent layer (a fitted canvas above the game's
// dialogs, kSortingOrder) that survives the scene change, so the stack
// serves every screen and the updater's callbacks and the app's resume
// reach it all game long; a new "Menu" scene (a restart) replaces the layer
// and its ModMenu.
//
// Start-up (Start): Client::Create(); UpdateManager::Init with the
// configuration's VersionCode; Client::Ins->Init(cb), where cb shows the
// banner ad (placement "") unless ads were removed by a purchase
// (SecurePrefs "isRemovedAd"); then the screen is kept awake (keepScreenOn,
// a hook of the app). No update check is started there. Once the client is
// initialised the start screen moves on to the home screen ("Home")
// through the screen fader.
//
// Update checks. The first check of a process starts as soon as the client is initialised and the
// game-center client has delivered a usable update-check address (Config->CheckUpdateURL, an
// absolute address: an empty base address gives only a relative path, and
// offline nothing is asked). Resume checks run only after a
// check has passed in this process (passUpdateTime) and at least
// kResumeCheckSeconds after it. The request carries "appId", "pkgType" and
// "udid".
//
// Listener: OnPassUpdate stamps passUpdateTime and, with a patch
// set just installed (hasPatch 1 -> 2), restarts the game; OnFindMainUpdate
// goes to the main-package address; OnFindPatchUpdate logs "Find patch: {0},
// {1}" and downloads; OnError logs "热更新出错: " + the error; the other
// callbacks do nothing.
//
// Hooks it installs for the layers below it (InstallHooks, at Awake): the
// settings dialog's framework rows (version, feedback page through
// Client::Ins->Native->OpenWebView), the bridge's QR-code opener (TV
// mode), which overlays QRCodeDialog on this stack, and the login's main
// stack (TarnPassLogin::MainStack), which is this stack, and the end of
// the first run at the client's shutdown (Client::EndFirstRun).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Context.h"
#include "online/update/IUpdateListener.h"
#include "ui/stack/UIModT.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace UI {

class ModMenu : public UIModT<ModMenu>, public VelaPlugin::Update::IUpdateListener {
public:
    // Seconds after a passed check before a resume asks again (3 h 1 s).
    static constexpr int64_t kResumeCheckSeconds = 10801;
    // The persistent layer's name and drawing order: above the game's
    // dialogs, below the screen fader and the tips.
    static constexpr const char* kLayerName = "ModMenu";
    static constexpr int kSortingOrder = 800;
    static constexpr const char* kHomeScene = "Home";
    static constexpr const char* kMenuScene = "Menu";

    // Unix seconds of the last passed check in this process (0: none yet).
    static constexpr engine::ContextValue<int64_t> passUpdateTime{};
    // 0 no patch, 1 a patch set is being installed, 2 installed.
    int hasPatch = 0;

    // App hooks: keeps the device screen on (SDL_DisableScreenSaver on
    // desktop); the clock in Unix seconds (default: the run's wall clock).
    static constexpr engine::ContextValue<std::function<void()>> keepScreenOn{};
    static constexpr engine::ContextValue<std::function<int64_t()>> clock{};
    static int64_t Now();

    // The scene builder of "Menu": the title card under `root` and a fresh
    // persistent layer with its ModMenu (and the cross-screen services the
    // fade needs, when no screen made them yet).
    static void Build(engine::Engine& engine, engine::Node* root);
    // The persistent layer with a new ModMenu, replacing an older layer.
    static ModMenu* CreateLayer(engine::Engine& engine);
    // The settings dialog's framework rows, the QR-code opener, the login's
    // main stack and the end of the first run.
    static void InstallHooks();

    // An address the updater can be sent to: non-empty and absolute.
    static bool UsableAddress(const std::string& url);

    enum class Stage { Waiting, Booting, Ready, Failed };
    Stage stage() const { return stage_; }
    // Why the boot failed (Stage::Failed).
    const std::string& failure() const { return failure_; }
    bool movedOn() const { return movedOn_; }

    // Whether the first update check of this process has been started.
    static bool FirstCheckStarted() { return firstCheckStarted_; }
    // Forgets the class-wide state, as in a new process.
    static void ResetForTests();

    // Asks the update service now (CheckUpdate(url, customData, this)).
    void CheckUpdate();

    void Awake() override;
    void Start() override;
    void Update() override;
    // 0 until it has moved on from the start screen.
    double IdleTime() const override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // IUpdateListener.
    void OnPassUpdate() override;
    void OnFindMainUpdate(const std::string& info) override;
    void OnFindPatchUpdate(const std::string& info, float size) override;
    void OnPatchDownloadProgress(const std::string&, float, int, int) override {}
    void OnPatchDownloadFail(const std::string&) override {}
    void OnPatchDownloadFinish() override {}
    void OnVerifyStart() override {}
    void OnVerifyFail() override {}
    void OnVerifySuccess() override {}
    void OnError(const std::string& error) override;

private:
    static constexpr engine::ContextValue<bool> firstCheckStarted_{};
    Stage stage_ = Stage::Waiting;
    std::string failure_;
    bool movedOn_ = false;
};

}  // namespace UI
