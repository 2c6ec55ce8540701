#pragma once
// A sound emitter on a node, in the manner of the engine's other parts: it
// holds a clip, a volume, a mute flag and a loop flag. Play starts the clip
// on the source's own voice (replacing what that voice played);
// PlayOneShot layers an extra, fire-and-forget voice scaled by the source's
// volume. Volume and mute apply at once to everything the source is
// playing, so muting a source silences its running effects as well. The
// source's voices stop when it is destroyed.

#include <vector>

#include "engine/AudioDevice.h"
#include "engine/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    ClipPtr clip;
    bool loop = false;

    ~AudioSource() override;

    float volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool on);

    // Restarts `clip` on the source's voice; nothing without a clip.
    void Play();
    // Plays `once` on an extra voice at volume() * volumeScale.
    void PlayOneShot(const ClipPtr& once, float volumeScale = 1);
    // Stops the source's voice and its one-shots.
    void Stop();
    // Whether the source's own voice (not a one-shot) is playing.
    bool isPlaying() const;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    float Effective(float scale) const { return mute_ ? 0 : volume_ * scale; }
    void Apply();

    float volume_ = 1;
    bool mute_ = false;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
