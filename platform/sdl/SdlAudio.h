#pragma once
// The audio device over SDL2_mixer. Every voice is a mixer channel playing
// a decoded chunk (effects and the short music loops alike), so effects
// and music share one volume model. Needs a live SdlContext with audio;
// Open fails cleanly (logged) without an audio device, and the app then
// keeps the null device. Destroy the engine, and with it every audio
// source, before this device.

#include <vector>

#include "engine/AudioDevice.h"

namespace platform {

class SdlAudio : public engine::AudioDevice {
public:
    static constexpr int kRate = 44100;

    SdlAudio() = default;
    ~SdlAudio() override;

    // Opens the output (stereo 16-bit at kRate) with `channels` voices.
    bool Open(int channels = 16);
    bool IsOpen() const { return open_; }

    engine::VoiceId Play(const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(engine::VoiceId voice) override;
    void SetVolume(engine::VoiceId voice, float volume) override;
    bool IsPlaying(engine::VoiceId voice) const override;
    void StopAll() override;

protected:
    std::shared_ptr<void> Decode(const std::string& bytes, std::string& error) override;

private:
    // The channel now carrying `voice`, or -1.
    int Channel(engine::VoiceId voice) const;

    bool open_ = false;
    std::vector<engine::VoiceId> owner_;  // voice per channel
    engine::VoiceId next_ = 0;
};

}  // namespace platform
