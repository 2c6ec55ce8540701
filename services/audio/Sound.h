#pragma once
// The effect player: button clicks, the hint sparkle and the word-found and
// win jingles. All effects play on `audioSource`, which is muted while the
// "sound_enabled" switch is off, so the effects themselves never check the
// switch. `loopAudioSource` carries longer effects and ignores the switch.
// The switch is read from the encrypted preferences on every use.

#include <vector>

#include "engine/AudioDevice.h"
#include "engine/Behaviour.h"
#include "engine/Context.h"

namespace engine {
class AudioSource;
}

class Sound : public engine::Behaviour {
public:
    enum class Button { Default = 0, Hint = 1 };
    enum class Others { Match = 0, Win = 1 };

    static constexpr engine::InstancePtr<Sound> instance{};

    engine::AudioSource* audioSource = nullptr;
    engine::AudioSource* loopAudioSource = nullptr;
    std::vector<engine::ClipPtr> buttonClips;  // by Button
    std::vector<engine::ClipPtr> otherClips;   // by Others

    // The switch (true when never stored) and its negation.
    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    // Stores the switch, then applies it to the live player's source.
    static void SetEnabled(bool enabled);
    // Mutes `audioSource` exactly when the switch is off, and both sources
    // while an advert plays (AdSilence).
    void UpdateSetting();

    void PlayButton(Button type = Button::Default);
    void PlayButtonHint(Button type) { PlayButton(type); }
    // Once on `audioSource`, unscaled.
    void Play(const engine::ClipPtr& clip);
    // Sets `audioSource`'s volume, then plays the clip once on it.
    void Play(Others type, float volume);
    // Starts another source, only while the switch is on.
    void Play(engine::AudioSource* source);
    void PlayLooping(Others type, float volume);
    void StopLooping();

    void Awake() override;
    void Start() override { UpdateSetting(); }
    void OnDestroy() override;
};
