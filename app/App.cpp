#include "app/App.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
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
#include "game/board/LineWord.h"
#include "game/board/WordRegion.h"
#include "game/level/Letters.h"
#include "game/scene/Scenes.h"
#include "online/gamecenter/VelaGameCenter.h"
#include "platform/net/CurlWebClient.h"
#include "platform/sdl/GpuRenderer.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlLog.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "ui/fit/ScreenFit.h"
#include "ui/menu/ModMenu.h"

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
        case DataDirMove::Outcome::Nothing:
            break;
        case DataDirMove::Outcome::Moved:
        case DataDirMove::Outcome::Kept:
            Log::Info(message);
            break;
        case DataDirMove::Outcome::Failed:
            Log::Error(message);
            return legacy;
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

}  // namespace

int App::Run() {
    Options& o = options_;
#ifdef __ANDROID__
    // No terminal on a phone: the log goes to the system log.
    platform::SdlLog::Install();
#endif
    if (o.assetsDir.empty()) o.assetsDir = DefaultAssetsDir();

    // Everything that can be refused is checked before anything runs.
    std::vector<ScriptCommand> commands;
    if (!o.scriptFile.empty()) {
        auto text = ReadFile(o.scriptFile);
        if (!text) {
            Log::Error("cannot read the script " + o.scriptFile);
            return 2;
        }
        ScriptParse parsed = ParseScript(*text);
        if (!parsed.error.empty()) {
            Log::Error(o.scriptFile + ": " + parsed.error);
            return 2;
        }
        commands = std::move(parsed.commands);
    }
    // Every built-in file is read from this source from now on.
    std::string assetsError;
    auto assets = AssetsOption::Open(o.assetsDir, assetsError);
    if (!assets) {
        Log::Error(assetsError);
        return 2;
    }
    engine::Resources::SetAssets(assets);
    struct ResetAssets {
        ~ResetAssets() { engine::Resources::SetAssets(nullptr); }
    } resetAssets;
    // TLS peers are checked against the given bundle, else the one the
    // assets ship (Android), else the system's.
    platform::net::CurlWebClient::Trust trust;
    if (!o.caBundle.empty()) {
        if (!ReadFile(o.caBundle)) {
            Log::Error("cannot read the CA bundle " + o.caBundle);
            return 2;
        }
        trust.caFile = o.caBundle;
    } else if (auto pem = engine::Resources::ReadText(kCaBundleAsset)) {
        trust.caPem = std::move(*pem);
    }
    if (o.dataDir.empty()) o.dataDir = PlatformDataDir();
    if (!PrepareWritableDir(o.dataDir, "data directory")) return 1;
    if (o.screenshotDir.empty()) o.screenshotDir = ".";
    bool wantsShots = false;
    for (auto& c : commands)
        wantsShots |= c.kind == ScriptCommand::Kind::Screenshot;
    if (wantsShots && !PrepareWritableDir(o.screenshotDir, "screenshot directory")) return 1;

    // Back reaches the game (the home screen asks before the app ends)
    // instead of ending the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    platform::SdlContext sdl(o.headless ? platform::SdlContext::Mode::Headless
                                        : platform::SdlContext::Mode::Video);
    if (!sdl.Ok()) {
        Log::Error(o.headless ? "cannot start SDL" : "cannot start SDL video (try --headless)");
        return 1;
    }

    // Sound has its own SDL audio context, so a machine without audio still
    // runs the game, silently on the null device; headless runs stay silent.
    // Declared before the engine: every audio source goes before the device.
    platform::SdlContext sdlAudio(platform::SdlContext::Mode::Headless, !o.headless);
    platform::SdlAudio audio;
    if (!o.headless && sdlAudio.Ok() && audio.Open()) engine::AudioDevice::Install(&audio);
    struct UninstallAudio {
        ~UninstallAudio() { engine::AudioDevice::Install(nullptr); }
    } uninstallAudio;

    // HTTP transfers run in the background and are advanced once a frame.
    platform::net::CurlWebClient web(trust);
    engine::WebClient::SetCurrent(&web);
    struct UninstallWeb {
        ~UninstallWeb() { engine::WebClient::SetCurrent(nullptr); }
    } uninstallWeb;
    // The device services (PlatformAdapters.h). Declared before the engine:
    // the client's modules go first.
    std::unique_ptr<PlatformAdapters> adapters;

    // Every random choice and wall-clock reading of the run: --seed repeats
    // the choices.
    engine::TimeAndChance chance(o.seed);
    engine::TimeAndChance::Scope useChance(chance);
    engine::Engine eng;
    // The TV build: TVMode on, focus shown from the first screen.
    VelaPlugin::ClientConfig::TVBuild = o.tv;
    struct ResetTv {
        ~ResetTv() { VelaPlugin::ClientConfig::TVBuild = false; }
    } resetTv;
    if (o.tv) eng.focus().ShowMark(true);
    auto store = std::make_unique<engine::SettingsStore>(fs::path(o.dataDir) / kStoreFile);
    store->Load();
    eng.SetSettings(std::move(store));
    engine::Resources::SetDataDir(o.dataDir);
    // Game code reaches the store through the static facade while the
    // engine lives.
    engine::PlayerPrefs::Bind(&eng.settings());
    struct Unbind {
        ~Unbind() { engine::PlayerPrefs::Bind(nullptr); }
    } unbind;
    if (o.serviceUrl) {
        engine::PlayerPrefs::SetString(VelaPlugin::VelaGameCenter::PREF_BASE_URL, *o.serviceUrl);
        engine::PlayerPrefs::Save();
    }

    // The device plug-in and services of this platform, installed before
    // any scene starts (the start screen boots the client on the plug-in).
    try {
        adapters = PlatformAdapters::Install({o.dataDir, !o.headless});
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot reach the device plug-in: ") + e.what());
        return 1;
    }

    // Background, foreground, termination and low memory as a phone sends
    // them; plug-in answers from other threads wake a waiting loop.
    AppLifecycle lifecycle(eng);
    adapters->SetWake(&AppLifecycle::Wake);
    struct Unwake {
        PlatformAdapters& adapters;
        ~Unwake() { adapters.SetWake(nullptr); }
    } unwake{*adapters};

    // The safe area comes from the plug-in (none on the desktop).
    SafeArea safeArea;
    safeArea.Refresh();
    UI::ScreenFit::safeAreaPixels = [&eng, &safeArea] {
        return SafeArea::Rect(eng.screenSize(), safeArea.insets());
    };
    struct UnhookSafeArea {
        ~UnhookSafeArea() { UI::ScreenFit::safeAreaPixels = nullptr; }
    } unhookSafeArea;
    lifecycle.onResume = [&safeArea] {
        if (safeArea.Refresh() && UI::ScreenFit::Ins) UI::ScreenFit::Ins->Refit();
    };

    // The framebuffer is the screen: the window's pixels, or the headless
    // screen size; the screens fit their 1080x1920 layout to it.
    Vec2 screen{static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)};
    std::unique_ptr<platform::SdlWindow> window;
    if (!o.headless) {
        platform::SdlWindow::Options wo;
        wo.width = o.windowWidth;
        wo.height = o.windowHeight;
        window = std::make_unique<platform::SdlWindow>(eng.input(), wo);
        if (!window->Ok()) {
            Log::Error("cannot open the game window (try --headless)");
            return 1;
        }
        screen = window->FramebufferSize();
        window->SetContentSize(int(screen.x), int(screen.y));
        window->SetPauseHandler([&lifecycle] { lifecycle.EnterBackground(); });
        window->SetResumeHandler([&lifecycle] { lifecycle.EnterForeground(); });
        window->SetOtherEventHandler([&lifecycle](const SDL_Event& e) { lifecycle.HandleEvent(e); });
        // Typing goes to the focused text field (the sign-in panel); the
        // platform's text input runs only while one has the focus.
        window->SetTextHandlers(
            [](const std::string& text) { VelaPlugin::InputField::TypeText(text); },
            [] { return VelaPlugin::InputField::Backspace(); });
        platform::SdlWindow::EnableTextInput(false);
        VelaPlugin::InputField::onFocusChanged = [](VelaPlugin::InputField* field) {
            platform::SdlWindow::EnableTextInput(field != nullptr);
        };
        // The start screen keeps the display awake while the game runs.
        UI::ModMenu::keepScreenOn = [] { SDL_DisableScreenSaver(); };
    }
    struct Unhook {
        ~Unhook() {
            UI::ModMenu::keepScreenOn = nullptr;
            VelaPlugin::InputField::onFocusChanged = nullptr;
        }
    } unhook;
    eng.SetScreenSize(screen);
    platform::SoftwareRenderer renderer(int(screen.x), int(screen.y));
    eng.SetTextMeasurer(&renderer);

    // The game's objects and hooks (audio, services, page openers).
    GameWiring::Install(eng);
    struct UninstallWiring {
        ~UninstallWiring() { GameWiring::Uninstall(); }
    } uninstallWiring;

    // Scene 0 is the start screen; the others follow at their fixed indices
    // (game/scene/Scenes.h), every one fitted to the screen.
    Scenes::Register(eng, UI::ModMenu::Build);
    eng.LoadScene(Scenes::kMenu);

    bool shotFailed = false;
    // What the window shows: the frame painter repaints only what changed,
    // into the software framebuffer (uploaded in rectangles) or on the GPU.
    engine::FramePainter painter({!o.redrawAll, !o.redrawAll});
    // Screenshots of another width draw through a renderer of their own,
    // in the screen's shape.
    std::unique_ptr<platform::SoftwareRenderer> shotRenderer;
    ScriptPlayer player(std::move(commands), [&](const std::string& name) {
        const Vec2 now = eng.screenSize();
        const int w = o.screenshotWidth > 0 ? o.screenshotWidth : int(now.x);
        const int h = std::max(1, int(std::lround(double(w) * now.y / std::max(1.f, now.x))));
        platform::SoftwareRenderer* shots = &renderer;
        if (w != renderer.Width() || h != renderer.Height()) {
            if (!shotRenderer) shotRenderer = std::make_unique<platform::SoftwareRenderer>(w, h);
            shotRenderer->Resize(w, h);
            shots = shotRenderer.get();
        }
        eng.Render(*shots);
        // The window's framebuffer now holds this picture, not the last frame.
        if (shots == &renderer) painter.Invalidate();
        std::string path = (fs::path(o.screenshotDir) / name).string();
        if (platform::PngWriter::Write(path, *shots))
            Log::Info("screenshot " + path);
        else
            shotFailed = true;
    });
    // Script points are in the screens' reference layout; the fit of the
    // screen on show takes them to the screen (1:1 at 1080x1920).
    player.mapPoint = [&eng](Vec2 p) {
        UI::ScreenFit* fit = Scenes::CurrentFit(eng);
        return fit ? fit->LayoutToScreen(p) : p;
    };
    // A script's app commands post the event a phone would send.
    player.appEvent = [](const std::string& name) {
        SDL_Event e{};
        e.type = name == "background"   ? SDL_APP_WILLENTERBACKGROUND
                 : name == "foreground" ? SDL_APP_DIDENTERFOREGROUND
                 : name == "terminate"  ? SDL_APP_TERMINATING
                                        : SDL_APP_LOWMEMORY;
        SDL_PushEvent(&e);
    };
    const bool scripted = !o.scriptFile.empty();
    // --today and the script's "today" set the calendar day of the game's
    // clock; the time of day starts at noon and runs with the game clock, so
    // runs reproduce.
    std::optional<int> today = o.today;
    // The clocks below read the engine: they go before it does.
    struct RestoreClocks {
        engine::TimeAndChance& c;
        ~RestoreClocks() {
            c.SetWallClock(nullptr);
            c.SetRealClock(nullptr);
        }
    } restoreClocks{chance};
    // A script's pictures never show the wall clock: without a day of its
    // own it plays on kScriptDay, and real time (time-outs) is frame time.
    if (scripted && !today) today = kScriptDay;
    if (scripted) chance.SetRealClock([&eng] { return eng.time().unscaledTime; });
    auto setClock = [&today, &eng, &chance] {
        chance.SetWallClock([&today, &eng] {
            return double(*today) * 86400.0 + 12 * 3600.0 + eng.time().unscaledTime;
        });
    };
    if (today) setClock();
    player.setToday = [&today, setClock](int day) {
        const bool wasSet = today.has_value();
        today = day;
        if (!wasSet) setClock();
    };
    player.submitWord = [](const std::string& word) {
        if (WordRegion::instance) WordRegion::instance->CheckAnswer(Letters::Upper(word));
    };
    player.solve = [] {
        if (!WordRegion::instance) return;
        for (LineWord* line : WordRegion::instance->lines)
            if (!line->isShown) WordRegion::instance->CheckAnswer(line->answer);
    };

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::unique_ptr<platform::GpuRenderer> gpu;
    if (window && o.renderer == Options::RendererKind::Gpu) {
        gpu = std::make_unique<platform::GpuRenderer>(window->RendererHandle(), &renderer);
        if (!gpu->Ok()) {
            Log::Warning("the GPU renderer is not available; drawing in software");
            gpu.reset();
        }
    }
    FrameCheck check;
    if (o.verifyFrames && gpu) {
        Log::Warning("--verify-frames compares software frames; the window draws in software");
        gpu.reset();
    }
    // On the GPU the software renderer only lays out text: no framebuffer.
    if (gpu) renderer.Resize(1, 1);
    FramePacer pacer(o.fps);
    double waitFor = 0;  // the last frame found nothing to do: wait this long for events

    auto last = std::chrono::steady_clock::now();
    long frames = 0;
    // Low memory: the renderers forget what they can make again.
    lifecycle.onLowMemory = [&] {
        renderer.DropCaches();
        if (shotRenderer) shotRenderer->DropCaches();
        if (gpu) gpu->DeviceReset();
        painter.Invalidate();
    };

    while (!gStop && !eng.quitRequested() && !lifecycle.Terminated()) {
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && eng.time().unscaledTime + 1e-9 >= *o.seconds) break;
        if (o.headless && scripted && !o.frames && !o.seconds && player.finished()) break;

        double dt = kHeadlessFrame;
        auto frameStart = std::chrono::steady_clock::now();
        bool repaint = false;
        if (window) {
            if (waitFor > 0)
                window->WaitEvents(waitFor);
            else
                window->PollEvents();
            if (window->QuitRequested() || lifecycle.Terminated()) break;
            // The framebuffer follows the window (not while minimised, when
            // there is nothing to show and the size may read as nothing).
            const Vec2 fb = window->FramebufferSize();
            if (!window->Minimized() && fb != eng.screenSize()) {
                safeArea.Refresh();  // the fit that follows reads them
                eng.SetScreenSize(fb);
                if (!gpu) renderer.Resize(int(fb.x), int(fb.y));
                window->SetContentSize(int(fb.x), int(fb.y));
                painter.Invalidate();
            }
            if (window->TakeDeviceReset()) {
                if (gpu) gpu->DeviceReset();
                painter.Invalidate();
            }
            repaint = window->TakeRepaintRequest();
            frameStart = std::chrono::steady_clock::now();
            dt = pacer.FrameTime(std::chrono::duration<double>(frameStart - last).count(), waitFor,
                                 kMaxFrame);
            last = frameStart;
        } else {
            // No window: the app's events still arrive (scripts post them).
            SDL_Event e;
            while (SDL_PollEvent(&e))
                lifecycle.HandleEvent(e);
            if (lifecycle.Terminated()) break;
        }
        player.BeforeFrame(eng.input(), dt);
        adapters->Pump();
        web.Poll();
        if (!window && scripted) FinishTransfers(web);
        // The engine guards each object's code; what still escapes (a scene
        // that fails to build, say) is logged and the next frame runs.
        engine::Guarded(nullptr, "Frame", [&] { eng.Tick(dt); });
        ++frames;
        if (!window) {
            if (o.verifyFrames) check.Frame(eng, painter, renderer, frames);
            continue;
        }
        if (window->Paused()) {
            // Nothing to show while minimised or in the background.
            waitFor = FramePacer::kBackgroundWait;
            continue;
        }
        engine::FramePainter::Result painted;
        if (gpu) {
            painted = painter.Paint(eng, *gpu);
            if (!painted.painted && repaint) painter.current().Replay(*gpu);
            if (painted.painted || repaint) window->PresentDrawn();
        } else {
            if (o.verifyFrames)
                painted = check.Frame(eng, painter, renderer, frames);
            else
                painted = painter.Paint(eng, renderer);
            if (painted.full)
                window->Present(renderer);
            else if (painted.painted || repaint)
                window->PresentRegions(renderer, painted.rects);
        }
        const bool busy = painted.painted || web.Running() > 0;
        waitFor = pacer.IdleWait(busy, eng.IdleTime());
        if (waitFor <= 0) {
            // Sleep to the frame's deadline (with vsync, presenting has
            // already waited for it).
            std::this_thread::sleep_until(
                frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(pacer.FramePeriod())));
        }
    }
    if (o.verifyFrames && !check.Report()) shotFailed = true;
    eng.Quit();
    return shotFailed ? 1 : 0;
}

}  // namespace app
