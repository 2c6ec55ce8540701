#pragma once
// A volume-keeping player on a node's audio source, used by the framework's
// own screens. Its volume is a plain settings-store float under `saveKey`,
// read when the player is created. A looping source is a music channel
// (Play swaps the track); any other source plays effects once. Nothing
// plays while the volume is 0 or the clip is missing.

#include <string>

#include "engine/AudioDevice.h"
#include "engine/Behaviour.h"

namespace engine {
class AudioSource;
}

namespace UI {

class AudioPlayer : public engine::Behaviour {
public:
    static constexpr const char* kDefaultSaveKey = "Vol";

    // The key and the default volume are fixed with the screen, before the
    // stored volume is read at creation.
    explicit AudioPlayer(std::string key = kDefaultSaveKey, float defaultVol = 1.0f)
        : saveKey(std::move(key)), defalutVol(defaultVol) {}

    std::string saveKey;
    float defalutVol;

    float Vol() const { return _vol; }
    // Keeps, applies and stores the volume.
    void Vol(float value);
    engine::AudioSource* Source() const { return _source; }

    // Loads the clip by assets path, then Play(clip).
    void Play(const std::string& clipPath);
    void Play(const engine::ClipPtr& clip);

    // Takes the node's audio source (adding one when there is none) and
    // applies the stored volume.
    void Awake() override;

private:
    float _vol = 1;
    engine::AudioSource* _source = nullptr;
};

}  // namespace UI
