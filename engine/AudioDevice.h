#pragma once
// The engine's audio output, so game code never sees the audio library.
// A device plays clips on voices: a voice is one playing clip with its own
// volume, either once (an effect) or looping (background music), and is
// addressed by the id Play returns (0 = nothing was started).
//
// Clips are loaded by assets path ("sounds/click.wav"; a path without an
// extension gets ".wav") and cached per path. A file that is missing or
// cannot be decoded is logged once, with its full path, as an error; its
// lookups return null thereafter and playing null is silence, so the game
// keeps running without that sound.
//
// The current device is a setting of the game context (engine::Context),
// like the settings store facade: the app installs the real device after
// opening it; until then, and in tests, the context's recording null device
// stands in. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/AudioClip.h"

namespace engine {

using VoiceId = uint64_t;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioDevice {
public:
    AudioDevice() = default;
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The device installed in the current game context, or that context's
    // built-in null device (a recorder) when none is.
    static AudioDevice& Current();
    // `device` is not owned and must outlive the installation; null returns
    // to the built-in null device.
    static void Install(AudioDevice* device);

    // Clip loading --------------------------------------------------------------
    // The cached clip for `path`, loading it on first use; null when the
    // file is missing or undecodable (reported once).
    ClipPtr LoadClip(const std::string& path);
    // Empties the cache (so a file is looked up, and reported, afresh).
    void ForgetClips() { clips_.clear(); }

    // Voices ------------------------------------------------------------------
    // Starts `clip` at `volume` (0..1); 0 when nothing could be started.
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // A one-shot voice stops playing by itself at the end of its clip.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void StopAll() = 0;

protected:
    // The device's form of a sound file's bytes; null with `error` set when
    // they cannot be decoded.
    virtual std::shared_ptr<void> Decode(const std::string& bytes, std::string& error) = 0;

private:
    std::map<std::string, ClipPtr> clips_;  // null entries: reported failures
};

}  // namespace engine
