#include "engine/AudioDevice.h"

#include <filesystem>

#include "engine/AudioRecorder.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

AudioDevice*& Installed() {
    static AudioDevice* device = nullptr;
    return device;
}

}  // namespace

AudioDevice& AudioDevice::Current() {
    static AudioRecorder fallback;
    AudioDevice* d = Installed();
    return d ? *d : fallback;
}

void AudioDevice::Install(AudioDevice* device) {
    Installed() = device;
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
