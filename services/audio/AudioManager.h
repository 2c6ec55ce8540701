#pragma once
// The framework screens' audio: three volume-keeping players (music on a
// looping source, effects, voice) and the list of music tracks to pick
// from. Around a video advert the music is silenced and brought back with
// a fresh random track, unless the player had already turned it down.
// Players left unset are created as children at creation, each with its
// own volume key ("MusicVol", "Vol", "VoiceVol").

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "services/audio/AudioPlayer.h"

namespace UI {

class AudioManager : public engine::Behaviour {
public:
    static constexpr const char* kMusicVolKey = "MusicVol";
    static constexpr const char* kSfxVolKey = "Vol";
    static constexpr const char* kVoiceVolKey = "VoiceVol";

    static constexpr engine::InstancePtr<AudioManager> Ins{};

    AudioPlayer* MusicPlayer = nullptr;
    AudioPlayer* SfxPlayer = nullptr;
    AudioPlayer* VoicePlayer = nullptr;
    std::vector<std::string> MusicList;  // assets paths of music clips
    bool musicIsOn = false;

    // A uniformly chosen track of MusicList on MusicPlayer.
    void PlayRandomMusic();
    void VideoPlayStart();
    void VideoPlayCancel();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace UI
