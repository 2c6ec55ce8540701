/*
 * Keeps one volume in step between _vol, the source and the settings store, and routes clips by
 * the source's loop flag.
 */
#include "services/audio/AudioPlayer.h"

#include "engine/AudioSource.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"

namespace UI {

void AudioPlayer::Awake() {
    _source = node()->GetComponent<engine::AudioSource>();
    if (!_source) _source = node()->AddComponent<engine::AudioSource>();
    _vol = engine::PlayerPrefs::GetFloat(saveKey, defalutVol);
    _source->SetVolume(_vol);
}

void AudioPlayer::Vol(float value) {
    _vol = value;
    _source->SetVolume(value);
    engine::PlayerPrefs::SetFloat(saveKey, value);
}

void AudioPlayer::Play(const std::string& clipPath) {
    // The other overload drops a null clip, so the load result needs no check here.
    Play(engine::AudioDevice::Current().LoadClip(clipPath));
}

void AudioPlayer::Play(const engine::ClipPtr& clip) {
    // The negated test also refuses a NaN volume, along with 0 and negatives.
    if (!clip || !(_vol > 0)) return;
    if (_source->loop) {
        _source->Stop();
        _source->clip = clip;
        _source->Play();
    } else {
        _source->PlayOneShot(clip);
    }
}

}  // namespace UI
