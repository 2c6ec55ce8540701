#include "app/GameWiring.h"

#include <string>

#include "client/core/Client.h"
#include "client/native/NativeModule.h"
#include "engine/AudioDevice.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NativeError.h"
#include "game/level/BriskUtils.h"
#include "game/play/GameSounds.h"
#include "game/screens/SocialRegion.h"
#include "online/update/UpdateManager.h"
#include "services/GameServices.h"
#include "services/audio/AudioRig.h"
#include "services/audio/Sound.h"
#include "services/notify/NotificationController.h"

namespace app {
namespace {

// The device's web view (a QR code in TV mode); false without a client or
// when the bridge refuses the call.
bool OpenPage(const std::string& url) {
    using VelaPlugin::Client;
    if (!Client::Ins || !Client::Ins->Native) {
        engine::Log::Warning("page: no client to open it with");
        return false;
    }
    try {
        Client::Ins->Native->OpenWebView(url);
        return true;
    } catch (const VelaPlugin::NativeError& e) {
        engine::Log::Warning(std::string("page: ") + e.what());
        return false;
    }
}

// The puzzle's further effects (the device keeps one clip per path).
engine::ClipPtr PuzzleClip(const std::string& name) {
    std::string path = GameSounds::ClipPath(name);
    return path.empty() ? nullptr : engine::AudioDevice::Current().LoadClip(path);
}

void PlayJingle(const std::string& name, float volume) {
    if (!Sound::instance) return;
    if (name == "Match")
        Sound::instance->Play(Sound::Others::Match, volume);
    else if (name == "Win")
        Sound::instance->Play(Sound::Others::Win, volume);
    else if (name == "Hint")
        Sound::instance->PlayButton(Sound::Button::Hint);
    else if (engine::ClipPtr clip = PuzzleClip(name))
        Sound::instance->Play(clip);
}

}  // namespace

void GameWiring::Install(engine::Engine& engine) {
    // Sound, music and the click of the dialogs survive every scene; the
    // puzzle's jingles go to Sound by name.
    AudioRig::Create(engine);
    // The ads policy, the return notifications and the shop, for every
    // screen.
    GameServices::Install(engine);
    NotificationController::answerLetter = &Brisk::Utils::AnswerLetter;
    GameSounds::player = &PlayJingle;
    SocialRegion::openPage = &OpenPage;
    VelaPlugin::Update::UpdateManager::UrlOpener = [](const std::string& url) { OpenPage(url); };
}

void GameWiring::Uninstall() {
    GameSounds::player = nullptr;
    NotificationController::answerLetter = nullptr;
    SocialRegion::openPage = nullptr;
    VelaPlugin::Update::UpdateManager::UrlOpener = nullptr;
}

}  // namespace app
