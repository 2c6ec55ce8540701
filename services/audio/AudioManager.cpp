/*
 * Hands a random track to the music player and silences that player around a video. VideoPlayStart
 * records in musicIsOn whether it did so, and VideoPlayCancel acts on that flag.
 */
#include "services/audio/AudioManager.h"

#include "engine/AudioSource.h"
#include "engine/Node.h"
#include "services/utils/CUtils.h"

namespace UI {

namespace {
AudioPlayer* MakePlayer(engine::Node* parent, const char* name, const char* key, bool loop) {
    engine::Node* n = parent->AddChild(name);
    // The source comes first so the player finds it, looping or not.
    n->AddComponent<engine::AudioSource>()->loop = loop;
    return n->AddComponent<AudioPlayer>(key);
}
}  // namespace

void AudioManager::Awake() {
    Ins = this;
    if (!MusicPlayer) MusicPlayer = MakePlayer(node(), "MusicPlayer", kMusicVolKey, true);
    if (!SfxPlayer) SfxPlayer = MakePlayer(node(), "SfxPlayer", kSfxVolKey, false);
    if (!VoicePlayer) VoicePlayer = MakePlayer(node(), "VoicePlayer", kVoiceVolKey, false);
}

void AudioManager::OnDestroy() {
    // A newer manager may have taken over Ins, and its registration must survive.
    if (Ins == this) Ins = nullptr;
}

void AudioManager::PlayRandomMusic() {
    if (MusicList.empty()) return;
    MusicPlayer->Play(CUtils::GetRandom(MusicList));
}

void AudioManager::VideoPlayStart() {
    if (MusicPlayer->Vol() < 1) {
        musicIsOn = false;
        return;
    }
    musicIsOn = true;
    MusicPlayer->Vol(0);
}

void AudioManager::VideoPlayCancel() {
    if (!musicIsOn) return;
    // The volume comes back before a track is picked, because AudioPlayer::Play ignores clips at
    // volume 0.
    MusicPlayer->Vol(1);
    PlayRandomMusic();
}

}  // namespace UI
