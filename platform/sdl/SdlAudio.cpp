/*
 * Plays clips on SDL_mixer channels and hands out voice ids instead of channel numbers. Play
 * records the new id in owner_ for its channel, and the other voice calls look the id up through
 * Channel. Once a channel is reused, the old id matches nothing and calls with it have no effect.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/Log.h"

namespace platform {

namespace {
int MixVolume(float v) {
    const float clamped = v < 0 ? 0 : (v > 1 ? 1 : v);
    // Rounds to the mixer's scale, where the maximum is 128, so 0.5 becomes 64.
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    ForgetClips();  // chunks go before the output closes
    Mix_CloseAudio();
}

bool SdlAudio::Open(int channels) {
    if (open_) return true;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::Log::Error(std::string("Audio: cannot open the audio output: ") + Mix_GetError() +
                           " (playing silence)");
        return false;
    }
    open_ = true;
    // Sized by the number of channels the mixer actually allocated, so every channel it returns is
    // a valid index.
    owner_.assign(static_cast<size_t>(Mix_AllocateChannels(channels)), 0);
    return true;
}

std::shared_ptr<void> SdlAudio::Decode(const std::string& bytes, std::string& error) {
    if (!open_) {
        error = "the audio output is not open";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes the mixer close rw itself, even when loading fails.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
}

engine::VoiceId SdlAudio::Play(const engine::AudioClip& clip, float volume, bool loop) {
    if (!open_ || !clip.native()) return 0;
    // Take a free channel and set its volume before it starts, so a quiet
    // voice never begins with a loud blip.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return 0;  // every voice busy: the effect is dropped
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(clip.native()), loop ? -1 : 0) < 0)
        return 0;
    // Incrementing first keeps 0 free to mean no voice. Overwriting the entry retires the voice
    // that used this channel before.
    owner_[static_cast<size_t>(channel)] = ++next_;
    return next_;
}

int SdlAudio::Channel(engine::VoiceId voice) const {
    if (!voice) return -1;
    for (size_t c = 0; c < owner_.size(); ++c)
        if (owner_[c] == voice) return static_cast<int>(c);
    return -1;
}

void SdlAudio::Stop(engine::VoiceId voice) {
    const int c = Channel(voice);
    if (c < 0) return;
    Mix_HaltChannel(c);
    owner_[static_cast<size_t>(c)] = 0;
}

void SdlAudio::SetVolume(engine::VoiceId voice, float volume) {
    const int c = Channel(voice);
    if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

// A sound that ends by itself leaves its id in owner_, so the mixer has to be asked as well.
bool SdlAudio::IsPlaying(engine::VoiceId voice) const {
    const int c = Channel(voice);
    return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudio::StopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& o : owner_)
        o = 0;
}

}  // namespace platform
