#include "app/App.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <SDL.h>

#include "app/AppLifecycle.h"
#include "app/AssetsOption.h"
#include "app/DataDirMove.h"
#include "app/FramePacer.h"
#include "app/GameWiring.h"
#include "app/PlatformAdapters.h"
#include "app/SafeArea.h"
#include "app/Script.h"
#include "client/config/ClientConfig.h"
#include "client/login/InputField.h"
#include "engine/AudioDevice.h"
#include "engine/Engine.h"
#include "engine/FocusNavigator.h"
#include "engine/FrameGuard.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneRenderer.h"
#include "engine/TimeAndChance.h"
#include "engine/WebRequest.h"
#include "game/board/WordRegion.h"
#include "game/puzzle/Letters.h"
#include "game/scene/Scenes.h"
#include "game/startmenu/ModMenu.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "platform/net/CurlWebClient.h"
#include "platform/sdl/GpuRenderer.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlLanguages.h"
#include "platform/sdl/SdlLog.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "ui/fit/ScreenFit.h"
#include "ui/lang/Texts.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Log;

volatile std::sig_atomic_t gStop = 0;
extern "C" void OnSignal(int) {
    gStop = 1;
}

constexpr double kHeadlessFrame = 1.0 / 60.0;
using engine::Vec2;
constexpr double kMaxFrame = 0.1;  // longer gaps (a debugger, a suspended laptop) count as this
// The calendar day of a script run without --today or a "today" of its own
// (2026-12-25, days since 1970-01-01).
constexpr int kScriptDay = 20812;
constexpr const char* kStoreFile = "settings.store";
constexpr const char* kCaBundleAsset = "certs/ca-bundle.pem";

// Creates the folder and proves that files can be written in it.
bool PrepareWritableDir(const std::string& dir, const char* what) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("cannot create the " + std::string(what) + " " + dir + ": " + ec.message());
        return false;
    }
    fs::path probe = fs::path(dir) / ".write-test";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "ok";
        out.flush();
        if (!out) {
            Log::Error("the " + std::string(what) + " " + dir + " is not writable");
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string DefaultAssetsDir() {
#if defined(__ANDROID__)
    // The archive the app's package carries in its assets.
    return std::string(AssetsOption::PACKAGED) + "game.zip";
#elif defined(WC_DEFAULT_ASSETS)
    return WC_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

// The platform's data folder (SDL's preference path), where the data of
// earlier versions is moved once; their folder when SDL has none or the
// move fails (the data stays usable where it is).
std::string PlatformDataDir() {
    const std::string legacy = LegacyDataDir();
    char* pref = SDL_GetPrefPath(DATA_ORG, DATA_APP);
    if (!pref) {
        Log::Warning(std::string("no platform data folder (") + SDL_GetError() + "); using " +
                     legacy);
        return legacy;
    }
    std::string dir = pref;
    SDL_free(pref);
    std::string message;
    switch (DataDirMove::Run(legacy, dir, message)) {
        case DataDirMove::Outcome::Nothing: break;
        case DataDirMove::Outcome::Moved:
        case DataDirMove::Outcome::Kept: Log::Info(message); break;
        case DataDirMove::Outcome::Failed: Log::Error(message); return legacy;
    }
    return dir;
}

// --verify-frames: every frame the painter leaves in the framebuffer is
// compared with the same frame painted whole in a second framebuffer.
class FrameCheck {
public:
    engine::FramePainter::Result Frame(engine::Engine& eng, engine::FramePainter& painter,
                                       platform::SoftwareRenderer& target, long frame) {
        engine::FramePainter::Result r = painter.Paint(eng, target);
        if (!r.painted)
            ++skipped_;
        else if (r.full)
            ++whole_;
        else
            ++partly_;
        reference_.Resize(target.Width(), target.Height());
        eng.Render(reference_);
        const auto& a = target.Pixels();
        const auto& b = reference_.Pixels();
        if (a != b) {
            if (++mismatched_ <= 5) {
                size_t i = 0;
                while (i < a.size() && i < b.size() && a[i] == b[i])
                    ++i;
                const int w = std::max(1, target.Width());
                Log::Error("frame " + std::to_string(frame) + " (" +
                           (r.painted ? (r.full ? "painted whole" : "repainted in part")
                                      : "not repainted") +
                           ") differs from a full paint first at pixel " +
                           std::to_string(int(i) % w) + "," + std::to_string(int(i) / w));
            }
        }
        return r;
    }
    // Logs the counts; false when a frame differed.
    bool Report() const {
        Log::Info("frames: " + std::to_string(whole_) + " painted whole, " +
                  std::to_string(partly_) + " repainted in part, " + std::to_string(skipped_) +
                  " not repainted, " + std::to_string(mismatched_) + " differing");
        return mismatched_ == 0;
    }

private:
    platform::SoftwareRenderer reference_{1, 1};
    long whole_ = 0, partly_ = 0, skipped_ = 0, mismatched_ = 0;
};

// Headless frames run faster than real time, so a script would see an
// answer from the network at whichever frame it happened to arrive. Its
// transfers in flight finish (or give up after kScriptTransferWait real
// seconds) before the next frame instead: the same answers reach the same
// frames in every run.
constexpr double kScriptTransferWait = 10;
void FinishTransfers(platform::net::CurlWebClient& web) {
    const double until = engine::TimeAndChance::DeviceRealSeconds() + kScriptTransferWait;
    while (web.Running() > 0 && engine::TimeAndChance::DeviceRealSeconds() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        web.Poll();
    }
}

// Undoes one installation (a static hook, a current object) when the run
// ends; nothing when it was never armed.
class Undo {
public:
    Undo() = default;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo() {
        if (undo_) undo_();
    }
    void Arm(std::function<void()> undo) { undo_ = std::move(undo); }

private:
    std::function<void()> undo_;
};

// One run of the program, step by step. Each step makes what the later
// ones use; the members are declared in the order the steps make them, so
// they go in the reverse order when the run ends, each before what it uses
// (every audio source before the device, the client's modules before the
// engine, ...). A step that returns false has logged why the run cannot go
// on.
class Session {
public:
    explicit Session(Options& options) : o(options), pacer_(options.fps) {}

    void FillDefaults();
    bool ReadScript();
    bool OpenAssets();
    bool ChooseTrust();
    bool PrepareFolders();
    bool StartSdl();
    void StartSound();
    void StartWeb();
    void StartEngine();
    bool InstallDevice();
    void FollowLifecycle();
    bool OpenScreen();
    void StartGame();
    void PrepareScript();
    void CatchSignals();
    void ChooseRenderer();
    void RunFrames();
    int Finish();

private:
    using Clock = std::chrono::steady_clock;
    // What the start of a frame found: its length, when it began, and
    // whether the window asked for its picture again.
    struct FrameStart {
        double dt = kHeadlessFrame;
        Clock::time_point start = Clock::now();
        bool repaint = false;
    };

    void OpenWindow(Vec2& screen);
    void TakeScreenshot(const std::string& name);
    void HookScriptCommands();
    void SetGameClock();
    bool LimitReached() const;
    bool TakeWindowEvents(FrameStart& f);
    bool TakeAppEvents();
    void Step(double dt);
    void ShowFrame(const FrameStart& f);
    bool Present(bool repaint);

    Options& o;
    std::vector<ScriptCommand> commands_;
    std::shared_ptr<const engine::AssetSource> assets_;
    Undo resetAssets_;
    platform::net::CurlWebClient::Trust trust_;
    std::optional<platform::SdlContext> sdl_;
    std::optional<platform::SdlContext> sdlAudio_;
    platform::SdlAudio audio_;
    Undo uninstallAudio_;
    std::optional<platform::net::CurlWebClient> web_;
    Undo uninstallWeb_;
    std::unique_ptr<PlatformAdapters> adapters_;
    // Every random choice and wall-clock reading of the run: --seed repeats
    // the choices. Made before the engine, whose clock it may read, and
    // gone after it.
    std::optional<engine::TimeAndChance> chance_;
    std::optional<engine::TimeAndChance::Scope> useChance_;
    std::optional<engine::Engine> engine_;
    platform::SdlLanguages languages_;
    Undo uninstallLanguages_;
    Undo resetTv_;
    Undo unbindPrefs_;
    std::optional<AppLifecycle> lifecycle_;
    Undo unwake_;
    SafeArea safeArea_;
    Undo unhookSafeArea_;
    std::unique_ptr<platform::SdlWindow> window_;
    Undo unhookWindow_;
    std::optional<platform::SoftwareRenderer> renderer_;
    Undo uninstallWiring_;
    bool shotFailed_ = false;
    engine::FramePainter painter_;
    std::unique_ptr<platform::SoftwareRenderer> shotRenderer_;
    std::optional<ScriptPlayer> player_;
    std::optional<int> today_;
    Undo restoreClock_;
    std::unique_ptr<platform::GpuRenderer> gpu_;
    std::optional<FrameCheck> check_;
    FramePacer pacer_;
    // The frame loop's state.
    double waitFor_ = 0;  // the last frame found nothing to do: wait this long for events
    Clock::time_point last_;
    long frames_ = 0;
};

// The options' defaults that need no other step.
void Session::FillDefaults() {
#ifdef __ANDROID__
    // No terminal on a phone: the log goes to the system log.
    platform::SdlLog::Install();
#endif
    if (o.assetsDir.empty()) o.assetsDir = DefaultAssetsDir();
}

// The script of --script, read and parsed whole before anything runs.
bool Session::ReadScript() {
    if (o.scriptFile.empty()) return true;
    auto text = ReadFile(o.scriptFile);
    if (!text) {
        Log::Error("cannot read the script " + o.scriptFile);
        return false;
    }
    ScriptParse parsed = ParseScript(*text);
    if (!parsed.error.empty()) {
        Log::Error(o.scriptFile + ": " + parsed.error);
        return false;
    }
    commands_ = std::move(parsed.commands);
    return true;
}

// Every built-in file is read from the assets of --assets from now on.
bool Session::OpenAssets() {
    std::string assetsError;
    assets_ = AssetsOption::Open(o.assetsDir, assetsError);
    if (!assets_) {
        Log::Error(assetsError);
        return false;
    }
    engine::Resources::SetAssets(assets_);
    resetAssets_.Arm([] { engine::Resources::SetAssets(nullptr); });
    return true;
}

// TLS peers are checked against the given bundle, else the one the assets
// ship (Android), else the system's.
bool Session::ChooseTrust() {
    if (!o.caBundle.empty()) {
        if (!ReadFile(o.caBundle)) {
            Log::Error("cannot read the CA bundle " + o.caBundle);
            return false;
        }
        trust_.caFile = o.caBundle;
    } else if (auto pem = engine::Resources::ReadText(kCaBundleAsset)) {
        trust_.caPem = std::move(*pem);
    }
    return true;
}

// The data folder, and the screenshot folder when the script takes
// screenshots: made, and proved writable.
bool Session::PrepareFolders() {
    if (o.dataDir.empty()) o.dataDir = PlatformDataDir();
    if (!PrepareWritableDir(o.dataDir, "data directory")) return false;
    if (o.screenshotDir.empty()) o.screenshotDir = ".";
    bool wantsShots = false;
    for (auto& c : commands_)
        wantsShots |= c.kind == ScriptCommand::Kind::Screenshot;
    return !wantsShots || PrepareWritableDir(o.screenshotDir, "screenshot directory");
}

// SDL with video, or headless with the offscreen back end.
bool Session::StartSdl() {
    // Back reaches the game (the home screen asks before the app ends)
    // instead of ending the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    sdl_.emplace(o.headless ? platform::SdlContext::Mode::Headless
                            : platform::SdlContext::Mode::Video);
    if (!sdl_->Ok()) {
        Log::Error(o.headless ? "cannot start SDL" : "cannot start SDL video (try --headless)");
        return false;
    }
    return true;
}

// Sound has its own SDL audio context, so a machine without audio still
// runs the game, silently on the null device; headless runs stay silent.
void Session::StartSound() {
    sdlAudio_.emplace(platform::SdlContext::Mode::Headless, !o.headless);
    if (!o.headless && sdlAudio_->Ok() && audio_.Open()) engine::AudioDevice::Install(&audio_);
    uninstallAudio_.Arm([] { engine::AudioDevice::Install(nullptr); });
}

// HTTP transfers run in the background and are advanced once a frame.
void Session::StartWeb() {
    web_.emplace(trust_);
    engine::WebClient::SetCurrent(&*web_);
    uninstallWeb_.Arm([] { engine::WebClient::SetCurrent(nullptr); });
}

// The engine with the settings store of the data folder; --tv and
// --service-url take effect here.
void Session::StartEngine() {
    chance_.emplace(o.seed);
    useChance_.emplace(*chance_);
    engine::Engine& eng = engine_.emplace();
    // The TV build: TVMode on, focus shown from the first screen.
    VelaPlugin::ClientConfig::TVBuild = o.tv;
    resetTv_.Arm([] { VelaPlugin::ClientConfig::TVBuild = false; });
    if (o.tv) eng.focus().ShowMark(true);
    auto store = std::make_unique<engine::SettingsStore>(fs::path(o.dataDir) / kStoreFile);
    store->Load();
    eng.SetSettings(std::move(store));
    engine::Resources::SetDataDir(o.dataDir);
    // Game code reaches the store through the static facade while the
    // engine lives.
    engine::PlayerPrefs::Bind(&eng.settings());
    unbindPrefs_.Arm([] { engine::PlayerPrefs::Bind(nullptr); });
    if (o.serviceUrl) {
        engine::PlayerPrefs::SetString(VelaPlugin::VelaGameCenter::PREF_BASE_URL, *o.serviceUrl);
        engine::PlayerPrefs::Save();
    }
    // The texts' language: --lang, else the player's pick, else the device's.
    engine::PreferredLanguages::Install(&languages_);
    uninstallLanguages_.Arm([] { engine::PreferredLanguages::Install(nullptr); });
    Texts::Start(o.lang);
}

// The device plug-in and services of this platform (PlatformAdapters.h),
// installed before any scene starts (the start screen boots the client on
// the plug-in).
bool Session::InstallDevice() {
    try {
        adapters_ = PlatformAdapters::Install({o.dataDir, !o.headless});
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot reach the device plug-in: ") + e.what());
        return false;
    }
    return true;
}

// Background, foreground, termination and low memory as a phone sends
// them; plug-in answers from other threads wake a waiting loop. The safe
// area comes from the plug-in (none on the desktop) and is read again on
// resuming.
void Session::FollowLifecycle() {
    engine::Engine& eng = *engine_;
    AppLifecycle& lifecycle = lifecycle_.emplace(eng);
    adapters_->SetWake(&AppLifecycle::Wake);
    unwake_.Arm([this] { adapters_->SetWake(nullptr); });

    safeArea_.Refresh();
    UI::ScreenFit::safeAreaPixels = [&eng, this] {
        return SafeArea::Rect(eng.screenSize(), safeArea_.insets());
    };
    unhookSafeArea_.Arm([] { UI::ScreenFit::safeAreaPixels = nullptr; });
    lifecycle.onResume = [this] {
        if (safeArea_.Refresh() && UI::ScreenFit::Ins) UI::ScreenFit::Ins->Refit();
    };
}

// The framebuffer is the screen: the window's pixels, or the headless
// screen size; the screens fit their 1080x1920 layout to it.
bool Session::OpenScreen() {
    Vec2 screen{static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)};
    if (!o.headless) {
        OpenWindow(screen);
        if (!window_) return false;
    }
    unhookWindow_.Arm([] {
        UI::ModMenu::keepScreenOn = nullptr;
        VelaPlugin::InputField::onFocusChanged = nullptr;
    });
    engine_->SetScreenSize(screen);
    renderer_.emplace(int(screen.x), int(screen.y));
    engine_->SetTextMeasurer(&*renderer_);
    return true;
}

// The game window, its events sent to the lifecycle and the text fields;
// `screen` becomes its framebuffer size. No window when it cannot open.
void Session::OpenWindow(Vec2& screen) {
    AppLifecycle& lifecycle = *lifecycle_;
    platform::SdlWindow::Options wo;
    wo.width = o.windowWidth;
    wo.height = o.windowHeight;
    window_ = std::make_unique<platform::SdlWindow>(engine_->input(), wo);
    if (!window_->Ok()) {
        Log::Error("cannot open the game window (try --headless)");
        window_.reset();
        return;
    }
    screen = window_->FramebufferSize();
    window_->SetContentSize(int(screen.x), int(screen.y));
    window_->SetPauseHandler([&lifecycle] { lifecycle.EnterBackground(); });
    window_->SetResumeHandler([&lifecycle] { lifecycle.EnterForeground(); });
    window_->SetOtherEventHandler([&lifecycle](const SDL_Event& e) { lifecycle.HandleEvent(e); });
    // Typing goes to the focused text field (the sign-in panel); the
    // platform's text input runs only while one has the focus.
    window_->SetTextHandlers(
        [](const std::string& text) { VelaPlugin::InputField::TypeText(text); },
        [] { return VelaPlugin::InputField::Backspace(); });
    platform::SdlWindow::EnableTextInput(false);
    VelaPlugin::InputField::onFocusChanged = [](VelaPlugin::InputField* field) {
        platform::SdlWindow::EnableTextInput(field != nullptr);
    };
    // The start screen keeps the display awake while the game runs.
    UI::ModMenu::keepScreenOn = [] { SDL_DisableScreenSaver(); };
}

// The game's objects and hooks (audio, services, page openers), then the
// screens: scene 0 is the start screen; the others follow at their fixed
// indices (game/scene/Scenes.h), every one fitted to the screen.
void Session::StartGame() {
    GameWiring::Install(*engine_);
    uninstallWiring_.Arm([] { GameWiring::Uninstall(); });
    Scenes::Register(*engine_, UI::ModMenu::Build);
    engine_->LoadScene(Scenes::kMenu);
}

// The frame painter and the script player with its hooks into the game.
void Session::PrepareScript() {
    // What the window shows: the frame painter repaints only what changed,
    // into the software framebuffer (uploaded in rectangles) or on the GPU.
    painter_.SetOptions({!o.redrawAll, !o.redrawAll});
    player_.emplace(std::move(commands_),
                    [this](const std::string& name) { TakeScreenshot(name); });
    HookScriptCommands();
    // --today and the script's "today" set the calendar day of the game's
    // clock; the time of day starts at noon and runs with the game clock, so
    // runs reproduce.
    today_ = o.today;
    // The clocks read the engine: they are taken back before it goes.
    restoreClock_.Arm([this] {
        chance_->SetWallClock(nullptr);
        chance_->SetRealClock(nullptr);
    });
    // A script's pictures never show the wall clock: without a day of its
    // own it plays on kScriptDay, and real time (time-outs) is frame time.
    const bool scripted = !o.scriptFile.empty();
    if (scripted && !today_) today_ = kScriptDay;
    if (scripted) chance_->SetRealClock([this] { return engine_->time().unscaledTime; });
    if (today_) SetGameClock();
    player_->setToday = [this](int day) {
        const bool wasSet = today_.has_value();
        today_ = day;
        if (!wasSet) SetGameClock();
    };
}

// A screenshot of the script: drawn at --screenshot-width (the screen's
// width when not given) in the screen's shape and written as PNG.
void Session::TakeScreenshot(const std::string& name) {
    engine::Engine& eng = *engine_;
    platform::SoftwareRenderer& renderer = *renderer_;
    const Vec2 now = eng.screenSize();
    const int w = o.screenshotWidth > 0 ? o.screenshotWidth : int(now.x);
    const int h = std::max(1, int(std::lround(double(w) * now.y / std::max(1.f, now.x))));
    // Screenshots of another size draw through a renderer of their own.
    platform::SoftwareRenderer* shots = &renderer;
    if (w != renderer.Width() || h != renderer.Height()) {
        if (!shotRenderer_) shotRenderer_ = std::make_unique<platform::SoftwareRenderer>(w, h);
        shotRenderer_->Resize(w, h);
        shots = shotRenderer_.get();
    }
    eng.Render(*shots);
    // The window's framebuffer now holds this picture, not the last frame.
    if (shots == &renderer) painter_.Invalidate();
    std::string path = (fs::path(o.screenshotDir) / name).string();
    if (platform::PngWriter::Write(path, *shots))
        Log::Info("screenshot " + path);
    else
        shotFailed_ = true;
}

// The script's taps, app events, words and solving reach the game.
void Session::HookScriptCommands() {
    engine::Engine& eng = *engine_;
    // Script points are in the screens' reference layout; the fit of the
    // screen on show takes them to the screen (1:1 at 1080x1920).
    player_->mapPoint = [&eng](Vec2 p) {
        UI::ScreenFit* fit = Scenes::CurrentFit(eng);
        return fit ? fit->LayoutToScreen(p) : p;
    };
    // A script's app commands post the event a phone would send.
    player_->appEvent = [](const std::string& name) {
        SDL_Event e{};
        e.type = name == "background"   ? SDL_APP_WILLENTERBACKGROUND
                 : name == "foreground" ? SDL_APP_DIDENTERFOREGROUND
                 : name == "terminate"  ? SDL_APP_TERMINATING
                                        : SDL_APP_LOWMEMORY;
        SDL_PushEvent(&e);
    };
    player_->submitWord = [](const std::string& word) {
        if (WordRegion::instance) WordRegion::instance->CheckAnswer(Letters::Upper(word));
    };
    player_->solve = [] {
        if (!WordRegion::instance) return;
        for (const std::string& answer : WordRegion::instance->puzzle.OpenAnswers())
            WordRegion::instance->CheckAnswer(answer);
    };
}

// The game's clock reads the day of today_ at noon plus the game time.
void Session::SetGameClock() {
    chance_->SetWallClock(
        [this] { return double(*today_) * 86400.0 + 12 * 3600.0 + engine_->time().unscaledTime; });
}

// An interrupt or termination ends the loop after the frame it arrives in.
void Session::CatchSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

// The window draws on the GPU when asked and able, else in software; low
// memory makes the renderers forget what they can make again.
void Session::ChooseRenderer() {
    if (window_ && o.renderer == Options::RendererKind::Gpu) {
        gpu_ = std::make_unique<platform::GpuRenderer>(window_->RendererHandle(), &*renderer_);
        if (!gpu_->Ok()) {
            Log::Warning("the GPU renderer is not available; drawing in software");
            gpu_.reset();
        }
    }
    check_.emplace();
    if (o.verifyFrames && gpu_) {
        Log::Warning("--verify-frames compares software frames; the window draws in software");
        gpu_.reset();
    }
    // On the GPU the software renderer only lays out text: no framebuffer.
    if (gpu_) renderer_->Resize(1, 1);
    lifecycle_->onLowMemory = [this] {
        renderer_->DropCaches();
        if (shotRenderer_) shotRenderer_->DropCaches();
        if (gpu_) gpu_->DeviceReset();
        painter_.Invalidate();
    };
}

// The frame loop, until the window is closed, the game or a signal asks to
// quit, the app is terminated or a limit of the options is reached.
void Session::RunFrames() {
    last_ = Clock::now();
    while (!gStop && !engine_->quitRequested() && !lifecycle_->Terminated() && !LimitReached()) {
        FrameStart f;
        if (window_ ? !TakeWindowEvents(f) : !TakeAppEvents()) break;
        Step(f.dt);
        ShowFrame(f);
    }
}

// --frames, --seconds, or the end of a headless script without either.
bool Session::LimitReached() const {
    if (o.frames && frames_ >= *o.frames) return true;
    if (o.seconds && engine_->time().unscaledTime + 1e-9 >= *o.seconds) return true;
    const bool scripted = !o.scriptFile.empty();
    return o.headless && scripted && !o.frames && !o.seconds && player_->finished();
}

// The window's events (waiting for them after an idle frame), its size and
// device resets; the frame's length from the pacer. False: the window is
// closing or the app was terminated.
bool Session::TakeWindowEvents(FrameStart& f) {
    if (waitFor_ > 0)
        window_->WaitEvents(waitFor_);
    else
        window_->PollEvents();
    if (window_->QuitRequested() || lifecycle_->Terminated()) return false;
    // The framebuffer follows the window (not while minimised, when there
    // is nothing to show and the size may read as nothing).
    const Vec2 fb = window_->FramebufferSize();
    if (!window_->Minimized() && fb != engine_->screenSize()) {
        safeArea_.Refresh();  // the fit that follows reads them
        engine_->SetScreenSize(fb);
        if (!gpu_) renderer_->Resize(int(fb.x), int(fb.y));
        window_->SetContentSize(int(fb.x), int(fb.y));
        painter_.Invalidate();
    }
    if (window_->TakeDeviceReset()) {
        if (gpu_) gpu_->DeviceReset();
        painter_.Invalidate();
    }
    f.repaint = window_->TakeRepaintRequest();
    f.start = Clock::now();
    f.dt = pacer_.FrameTime(std::chrono::duration<double>(f.start - last_).count(), waitFor_,
                            kMaxFrame);
    last_ = f.start;
    return true;
}

// No window: the app's events still arrive (scripts post them). False: the
// app was terminated.
bool Session::TakeAppEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        lifecycle_->HandleEvent(e);
    return !lifecycle_->Terminated();
}

// One frame of the game: the script's input, the plug-in's answers, the
// transfers, then the engine's tick.
void Session::Step(double dt) {
    player_->BeforeFrame(engine_->input(), dt);
    adapters_->Pump();
    web_->Poll();
    if (!window_ && !o.scriptFile.empty()) FinishTransfers(*web_);
    // The engine guards each object's code; what still escapes (a scene
    // that fails to build, say) is logged and the next frame runs.
    engine::Guarded(nullptr, "Frame", [&] { engine_->Tick(dt); });
    ++frames_;
}

// The frame on screen (checked only, headless), then the wait for the
// next one.
void Session::ShowFrame(const FrameStart& f) {
    if (!window_) {
        if (o.verifyFrames) check_->Frame(*engine_, painter_, *renderer_, frames_);
        return;
    }
    if (window_->Paused()) {
        // Nothing to show while minimised or in the background.
        waitFor_ = FramePacer::kBackgroundWait;
        return;
    }
    const bool painted = Present(f.repaint);
    const bool busy = painted || web_->Running() > 0;
    waitFor_ = pacer_.IdleWait(busy, engine_->IdleTime());
    if (waitFor_ <= 0) {
        // Sleep to the frame's deadline (with vsync, presenting has
        // already waited for it).
        std::this_thread::sleep_until(f.start +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(pacer_.FramePeriod())));
    }
}

// Paints what changed and shows it in the window, all of it again when the
// window asked (`repaint`). True when anything was painted.
bool Session::Present(bool repaint) {
    engine::FramePainter::Result painted;
    if (gpu_) {
        painted = painter_.Paint(*engine_, *gpu_);
        if (!painted.painted && repaint) painter_.current().Replay(*gpu_);
        if (painted.painted || repaint) window_->PresentDrawn();
    } else {
        if (o.verifyFrames)
            painted = check_->Frame(*engine_, painter_, *renderer_, frames_);
        else
            painted = painter_.Paint(*engine_, *renderer_);
        if (painted.full)
            window_->Present(*renderer_);
        else if (painted.painted || repaint)
            window_->PresentRegions(*renderer_, painted.rects);
    }
    return painted.painted;
}

// Reports the frame check, delivers the quit (the quit hooks, the store
// saved) and gives the exit code: 1 when a screenshot or a frame check
// failed.
int Session::Finish() {
    if (o.verifyFrames && !check_->Report()) shotFailed_ = true;
    engine_->Quit();
    return shotFailed_ ? 1 : 0;
}

}  // namespace

int App::Run() {
    Session s(options_);
    s.FillDefaults();
    // Everything that can be refused is checked before anything runs.
    if (!s.ReadScript() || !s.OpenAssets() || !s.ChooseTrust()) return 2;
    if (!s.PrepareFolders() || !s.StartSdl()) return 1;
    s.StartSound();
    s.StartWeb();
    s.StartEngine();
    if (!s.InstallDevice()) return 1;
    s.FollowLifecycle();
    if (!s.OpenScreen()) return 1;
    s.StartGame();
    s.PrepareScript();
    s.CatchSignals();
    s.ChooseRenderer();
    s.RunFrames();
    return s.Finish();
}

}  // namespace app
