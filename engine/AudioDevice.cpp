#include "engine/AudioDevice.h"

#include <filesystem>

#include "engine/AudioRecorder.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

// Per game context: the installed device, and the recorder that plays
// while none is.
struct Output {
    AudioDevice* installed = nullptr;
    AudioRecorder fallback;
};

}  // namespace

AudioDevice& AudioDevice::Current() {
    Output& out = Context::Current().Get<Output>();
    return out.installed ? *out.installed : out.fallback;
}

void AudioDevice::Install(AudioDevice* device) {
    Context::Current().Get<Output>().installed = device;
}

ClipPtr AudioDevice::LoadClip(const std::string& path) {
    if (auto found = clips_.find(path); found != clips_.end()) return found->second;

    std::string file = path;
    if (!std::filesystem::path(file).has_extension()) file += ".wav";
    ClipPtr clip;
    const std::string shown = file + " (" + Resources::AssetsName() + ")";
    if (auto bytes = Resources::ReadText(file)) {
        std::string error;
        if (auto native = Decode(*bytes, error))
            clip = std::make_shared<AudioClip>(path, std::move(native));
        else
            Log::Error("Audio: cannot decode the sound file " + shown + ": " + error);
    } else {
        Log::Error("Audio: missing sound file " + shown + " (playing silence)");
    }
    // Failures are cached too, so each bad path is reported only once.
    clips_.emplace(path, clip);
    return clip;
}

}  // namespace engine
