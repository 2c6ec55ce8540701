/*
 * Counts overlapping ads and pushes the resulting mute state to whichever players exist.
 */
#include "services/audio/AdSilence.h"

#include "engine/AudioSource.h"
#include "services/audio/AudioManager.h"
#include "services/audio/Music.h"
#include "services/audio/Sound.h"

void AdSilence::Begin() {
    ++depth_;
    Apply();
}

void AdSilence::End() {
    // An unmatched End must not take the count to -1, or the next Begin would only reach 0 and
    // leave its ad unsilenced.
    if (depth_ == 0) return;
    --depth_;
    Apply();
}

void AdSilence::Reset() {
    depth_ = 0;
    Apply();
}

void AdSilence::Apply() {
    if (Sound::instance) Sound::instance->UpdateSetting();
    if (Music::instance) Music::instance->ApplySilence();
    if (UI::AudioManager* m = UI::AudioManager::Ins) {
        for (UI::AudioPlayer* p : {m->MusicPlayer, m->SfxPlayer, m->VoicePlayer})
            if (p && p->Source()) p->Source()->SetMute(Active());
    }
}
