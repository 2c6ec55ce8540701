#pragma once
// The null audio device: plays nothing and records what it was asked to do,
// for headless runs and tests. Looping voices play until stopped; one-shot
// voices play until stopped or until FinishOneShots (a test's stand-in for
// the clip having ended). Any existing file decodes. The record keeps the
// latest kKeptVoices voices: beyond that the oldest stopped or one-shot
// voice is forgotten (and reads as ended), so a long headless run stays
// small.

#include <string>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

class AudioRecorder : public AudioDevice {
public:
    static constexpr size_t kKeptVoices = 1024;

    struct Voice {
        VoiceId id = 0;
        std::string path;
        float volume = 0;
        bool loop = false;
        bool playing = false;
    };

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override;

    // Every voice started so far, in order (stopped ones included).
    const std::vector<Voice>& voices() const { return voices_; }
    // The voices still playing.
    std::vector<Voice> Playing() const;
    const Voice* Find(VoiceId voice) const;
    void FinishOneShots();
    // Forgets the recorded voices (not the clip cache).
    void Clear() { voices_.clear(); }

protected:
    std::shared_ptr<void> Decode(const std::string& bytes, std::string& error) override;

private:
    Voice* Get(VoiceId voice);
    std::vector<Voice> voices_;
    VoiceId next_ = 0;
};

}  // namespace engine
