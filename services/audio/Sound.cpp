/*
 * Applies the switch by muting the shared source instead of testing it before each effect.
 * UpdateSetting works out both mutes afresh from the stored switch and AdSilence, so it has to run
 * again after either changes.
 */
#include "services/audio/Sound.h"

#include "engine/AudioSource.h"
#include "services/audio/AdSilence.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"

bool Sound::IsEnabled() {
    return CPrefs::GetBool(Prefs::KEY_SOUND_ENABLED, true);
}

void Sound::SetEnabled(bool enabled) {
    // UpdateSetting reads the switch back from the preferences, so storing comes first.
    CPrefs::SetBool(Prefs::KEY_SOUND_ENABLED, enabled);
    if (instance) instance->UpdateSetting();
}

void Sound::UpdateSetting() {
    // An advert silences both sources without touching the switch.
    if (audioSource) audioSource->SetMute(!IsEnabled() || AdSilence::Active());
    if (loopAudioSource) loopAudioSource->SetMute(AdSilence::Active());
}

void Sound::PlayButton(Button type) {
    audioSource->PlayOneShot(buttonClips.at(static_cast<size_t>(type)), 1);
}

void Sound::Play(const engine::ClipPtr& clip) {
    audioSource->PlayOneShot(clip, 1);
}

void Sound::Play(Others type, float volume) {
    // This volume stays on the source after the clip ends.
    audioSource->SetVolume(volume);
    audioSource->PlayOneShot(otherClips.at(static_cast<size_t>(type)));
}

void Sound::Play(engine::AudioSource* source) {
    // UpdateSetting does not mute a source passed in from outside, so the switch is tested here,
    // at the start only.
    if (IsEnabled()) source->Play();
}

void Sound::PlayLooping(Others type, float volume) {
    loopAudioSource->SetVolume(volume);
    loopAudioSource->PlayOneShot(otherClips.at(static_cast<size_t>(type)));
}

void Sound::StopLooping() {
    loopAudioSource->Stop();
}

void Sound::Awake() {
    instance = this;
}

void Sound::OnDestroy() {
    if (instance == this) instance = nullptr;
}
