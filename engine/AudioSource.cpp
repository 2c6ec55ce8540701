/*
 * Drives one main voice and a list of one-shot voices on whichever device is current at the time
 * of each call. The source keeps only voice ids and its own volume and mute state, and pushes the
 * resulting volume to the device again whenever either changes.
 */
#include "engine/AudioSource.h"

#include <algorithm>

namespace engine {

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    Apply();
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    Apply();
}

void AudioSource::Apply() {
    AudioDevice& device = AudioDevice::Current();
    if (voice_) device.SetVolume(voice_, Effective(1));
    for (const OneShot& s : oneShots_)
        device.SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::Play() {
    AudioDevice& device = AudioDevice::Current();
    // The old voice is stopped before its id is overwritten; otherwise a loop would play on with
    // nothing left to stop it.
    if (voice_) device.Stop(voice_);
    voice_ = clip ? device.Play(*clip, Effective(1), loop) : 0;
}

void AudioSource::PlayOneShot(const ClipPtr& once, float volumeScale) {
    if (!once) return;
    AudioDevice& device = AudioDevice::Current();
    // Forget the effects that have ended before adding one.
    std::erase_if(oneShots_, [&device](const OneShot& s) { return !device.IsPlaying(s.voice); });
    // The unmultiplied scale is kept so that Apply can work out the volume again after a change or
    // an unmute.
    if (VoiceId v = device.Play(*once, Effective(volumeScale), false))
        oneShots_.push_back({v, volumeScale});
}

void AudioSource::Stop() {
    AudioDevice& device = AudioDevice::Current();
    if (voice_) device.Stop(voice_);
    voice_ = 0;
    for (const OneShot& s : oneShots_)
        device.Stop(s.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return voice_ && AudioDevice::Current().IsPlaying(voice_);
}

}  // namespace engine
