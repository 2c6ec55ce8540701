#pragma once
// The background music player: one track at a time on `audioSource`,
// chosen by Music::Type. Changing the track fades the old one out in steps
// (volume down by 0.2 every 0.1 s while it is at least 0.1; five steps, 0.5 s
// from full volume), then swaps the clip, starts it when the "music_enabled"
// switch is on and restores full volume. `currentType` is kept while the app
// runs, so turning music back on restarts the last track from its start.

#include <array>
#include <string>

#include "engine/AudioDevice.h"
#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Scheduler.h"

namespace engine {
class AudioSource;
}

class Music : public engine::Behaviour {
public:
    enum class Type { None = 0, Menu = 1, Main_0 = 2, Main_1 = 3, Main_2 = 4 };
    static constexpr size_t kTypeCount = 5;
    static constexpr float kFadeStep = 0.2f;
    static constexpr double kFadeStepSeconds = 0.1;

    static constexpr engine::InstancePtr<Music> instance{};

    engine::AudioSource* audioSource = nullptr;
    std::array<engine::ClipPtr, kTypeCount> musicClips;  // by Type
    Type currentType = Type::None;

    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    // Stores the switch; with `updateMusic`, applies it to the live player.
    static void SetEnabled(bool enabled, bool updateMusic);
    // Switch off: stop at once. Switch on: Play().
    void UpdateSetting();
    // Mutes the source exactly while an advert plays (AdSilence); the track
    // runs on underneath.
    void ApplySilence();

    // Starts the track change to `type`, unless it is None or already
    // playing. A new change replaces one still fading.
    void Play(Type type);
    // The track a screen names ("Menu", "Main_0", "Main_1", "Main_2"); None
    // for any other name.
    static Type TypeFromName(const std::string& name);
    void Play() { Play(currentType); }
    void Stop();
    // Whether a track change is under way.
    bool changing() const { return change_ != 0; }

    void Awake() override;
    void Start() override { ApplySilence(); }
    void OnDestroy() override;

private:
    // One step of the change: fade further or finish.
    void Step(Type type);

    engine::ActionId change_ = 0;
};
