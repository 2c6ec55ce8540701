/*
 * Builds the audio node tree and fills each component's public fields with sources and clips.
 * Sound and Music receive loaded clips, while the manager receives paths that its player loads on
 * each play. The clip lists are indexed by enum value, so their order here must match the enums.
 */
#include "services/audio/AudioRig.h"

#include <iterator>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "services/audio/AudioManager.h"
#include "services/audio/Music.h"
#include "services/audio/Sound.h"
#include "services/dialogs/Dialog.h"

engine::Node* AudioRig::Create(engine::Engine& engine) {
    engine::AudioDevice& device = engine::AudioDevice::Current();
    engine::Node* root = engine.CreateNode("Audio");
    engine.DontDestroyOnLoad(root);

    // Effects: the switch mutes the first source only.
    engine::Node* effects = root->AddChild("Sound");
    auto* sound = effects->AddComponent<Sound>();
    sound->audioSource = effects->AddComponent<engine::AudioSource>();
    sound->loopAudioSource = effects->AddComponent<engine::AudioSource>();
    sound->buttonClips = {device.LoadClip(kClick), device.LoadClip(kHint)};
    sound->otherClips = {device.LoadClip(kMatch), device.LoadClip(kWin)};

    // Music: one looping track at a time.
    engine::Node* tracks = root->AddChild("Music");
    auto* music = tracks->AddComponent<Music>();
    music->audioSource = tracks->AddComponent<engine::AudioSource>();
    music->audioSource->loop = true;
    // Slot 0 stays null for Type::None, so Menu reads index 1 and Main_2 index 4.
    music->musicClips = {nullptr, device.LoadClip(kMenuMusic), device.LoadClip(kMainMusic[0]),
                         device.LoadClip(kMainMusic[1]), device.LoadClip(kMainMusic[2])};

    // The framework screens' players.
    auto* manager = root->AddChild("AudioManager")->AddComponent<UI::AudioManager>();
    manager->MusicList.assign(std::begin(kMainMusic), std::end(kMainMusic));

    Dialog::clickSound = [] {
        // Looked up at click time, so clicks stay silent once Sound is gone.
        if (Sound::instance) Sound::instance->PlayButton();
    };
    return root;
}
