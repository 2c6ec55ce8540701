#pragma once
// Silence while an advert plays. An ad starting calls Begin and its end
// calls End (nested ads count); while any ad is on, every game audio
// source is muted: the effects (both sources of Sound), the music and the
// framework screens' players. Nothing is stored: the player's "sound" and
// "music" switches and the stored volumes stay exactly as they were, so an
// ad never changes them and a quit during an ad leaves them untouched.

#include "engine/Context.h"

class AdSilence {
public:
    AdSilence() = delete;

    static void Begin();
    // Ignored when no ad is on.
    static void End();
    static bool Active() { return depth_ > 0; }
    // Applies the silence to the live players (they also apply it
    // themselves when they start or change their setting).
    static void Apply();
    // Forgets every ad, as a new process would (tests).
    static void Reset();

private:
    static constexpr engine::ContextValue<int> depth_{};
};
