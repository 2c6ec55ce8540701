#include "tools/soundgen/SoundBook.h"

#include <cmath>
#include <string>

#include "tools/soundgen/Synth.h"

namespace soundgen {

namespace {

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A bell: FM with a non-integer ratio, bright at the strike, ringing after.
Note Bell(double start, int midi, double length, double amp) {
    Note n;
    n.start = start;
    n.freq = Hz(midi);
    n.length = length;
    n.amp = amp;
    n.attack = 0.004;
    n.decay = length / 3;
    n.partials = {{1, 1}, {2, 0.18}, {3, 0.05}};
    n.fmRatio = 3.5;
    n.fmIndex = 1.2;
    n.fmDecay = 0.08;
    return n;
}

// A soft pad: slow attack, long decay, a few gentle harmonics.
Note Pad(double start, int midi, double length, double amp) {
    Note n;
    n.start = start;
    n.freq = Hz(midi);
    n.length = length;
    n.amp = amp;
    n.attack = length * 0.3;
    n.decay = length;
    n.partials = {{1, 1}, {2, 0.25}, {3, 0.08}};
    return n;
}

// A plucked tone: quick attack and fall, a hollow (odd-harmonic) colour.
Note Pluck(double start, int midi, double length, double amp) {
    Note n;
    n.start = start;
    n.freq = Hz(midi);
    n.length = length;
    n.amp = amp;
    n.attack = 0.006;
    n.decay = length / 4;
    n.partials = {{1, 1}, {3, 0.2}, {5, 0.06}};
    return n;
}

SoundFile Finish(const char* name, Synth& s, double peak) {
    s.Normalize(peak);
    return {name, s.sampleRate(), s.ToPcm16()};
}

// Effects ------------------------------------------------------------------

SoundFile Click() {
    Synth s(SoundBook::kEffectRate, 0.05, false);
    Note tick;
    tick.freq = 1760;
    tick.length = 0.05;
    tick.amp = 0.6;
    tick.attack = 0.001;
    tick.decay = 0.008;
    tick.partials = {{1, 1}, {0.5, 0.5}};
    s.Add(tick);
    s.AddNoise(0, 0.02, 0.25, 8);
    return Finish("click.wav", s, 0.55);
}

SoundFile Hint() {
    // Three quick rising sparkles of an E major triad.
    Synth s(SoundBook::kEffectRate, 0.42, false);
    const int notes[] = {88, 92, 95};
    for (int i = 0; i < 3; ++i)
        s.Add(Bell(0.06 * i, notes[i], 0.42 - 0.06 * i, 0.5));
    return Finish("hint.wav", s, 0.6);
}

SoundFile Match() {
    // A rising fifth, C6 then G6, each a bell with its octave below.
    Synth s(SoundBook::kEffectRate, 0.5, false);
    s.Add(Bell(0, 84, 0.5, 0.5));
    s.Add(Pluck(0, 72, 0.3, 0.2));
    s.Add(Bell(0.1, 91, 0.4, 0.55));
    s.Add(Pluck(0.1, 79, 0.3, 0.2));
    return Finish("match.wav", s, 0.7);
}

SoundFile Win() {
    // C major arpeggio up to C6, then the chord rings together.
    Synth s(SoundBook::kEffectRate, 1.0, false);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        s.Add(Bell(0.1 * i, notes[i], 1.0 - 0.1 * i, 0.4));
    s.Add(Pad(0.3, 60, 0.7, 0.3));
    s.Add(Pad(0.3, 67, 0.7, 0.2));
    return Finish("win.wav", s, 0.75);
}

// One letter joined to the swipe: a short soft pluck, a step higher up the
// C major pentatonic scale for each further letter.
SoundFile Letter(int position) {
    const int notes[] = {76, 79, 81, 84, 86, 88, 91};
    Synth s(SoundBook::kEffectRate, 0.18, false);
    s.Add(Pluck(0, notes[position], 0.18, 0.5));
    s.Add(Bell(0, notes[position] + 12, 0.12, 0.12));
    static const std::string names[] = {"letter_1.wav", "letter_2.wav", "letter_3.wav",
                                        "letter_4.wav", "letter_5.wav", "letter_6.wav",
                                        "letter_7.wav"};
    return Finish(names[position].c_str(), s, 0.5);
}

SoundFile Wrong() {
    // A dull falling step, G3 then D3, with a little thump.
    Synth s(SoundBook::kEffectRate, 0.3, false);
    s.Add(Pluck(0, 55, 0.14, 0.5));
    s.Add(Pluck(0.1, 50, 0.2, 0.5));
    s.AddNoise(0, 0.03, 0.15, 11);
    return Finish("wrong.wav", s, 0.55);
}

SoundFile Bonus() {
    // A quick high sparkle, D7 to A7 to D8, over a plucked D6.
    Synth s(SoundBook::kEffectRate, 0.45, false);
    const int notes[] = {86, 93, 98};
    for (int i = 0; i < 3; ++i)
        s.Add(Bell(0.05 * i, notes[i], 0.4 - 0.05 * i, 0.4));
    s.Add(Pluck(0, 74, 0.25, 0.2));
    return Finish("bonus.wav", s, 0.6);
}

// Music ----------------------------------------------------------------------

// A loop of `bars` bars of four beats at `bpm`.
struct Loop {
    Synth synth;
    double beat;
    Loop(double bpm, int bars)
        : synth(SoundBook::kMusicRate, bars * 4 * 60.0 / bpm, true), beat(60.0 / bpm) {}
};

// Calm: two sustained pad chords (Cmaj7, Am7) with a slow bell line.
SoundFile MenuMusic() {
    Loop l(80, 2);
    const int chords[2][4] = {{48, 55, 64, 71}, {45, 52, 60, 67}};
    for (int c = 0; c < 2; ++c)
        for (int note : chords[c])
            l.synth.Add(Pad(c * 4 * l.beat, note, 4.6 * l.beat, 0.18));
    const int line[] = {76, 79, 83, 79, 72, 76, 79, 76};
    for (int i = 0; i < 8; ++i)
        l.synth.Add(Bell(i * l.beat, line[i], 1.6 * l.beat, 0.12));
    return Finish("music_menu.wav", l.synth, 0.5);
}

// Bright: eighth-note arpeggios over F and C with a plucked bass.
SoundFile MainMusic0() {
    Loop l(112, 2);
    const int arps[2][4] = {{65, 69, 72, 77}, {64, 67, 72, 76}};
    const int bass[2] = {41, 48};
    for (int bar = 0; bar < 2; ++bar) {
        const double t0 = bar * 4 * l.beat;
        l.synth.Add(Pluck(t0, bass[bar], 2 * l.beat, 0.35));
        l.synth.Add(Pluck(t0 + 2 * l.beat, bass[bar] + 7, 2 * l.beat, 0.25));
        for (int i = 0; i < 8; ++i)
            l.synth.Add(Pluck(t0 + i * l.beat / 2, arps[bar][i % 4], 0.9 * l.beat, 0.16));
    }
    return Finish("music_main_0.wav", l.synth, 0.5);
}

// Dreamy: D dorian, a Dm9 pad turning to G with sparse high bells.
SoundFile MainMusic1() {
    Loop l(72, 2);
    const int chords[2][4] = {{50, 57, 64, 65}, {43, 55, 59, 64}};
    for (int c = 0; c < 2; ++c)
        for (int note : chords[c])
            l.synth.Add(Pad(c * 4 * l.beat, note, 4.5 * l.beat, 0.16));
    const double at[] = {0, 1.5, 3, 4.5, 6, 7};
    const int line[] = {81, 77, 76, 79, 74, 76};
    for (int i = 0; i < 6; ++i)
        l.synth.Add(Bell(at[i] * l.beat, line[i], 2 * l.beat, 0.1));
    return Finish("music_main_1.wav", l.synth, 0.5);
}

// Playful: a G major pentatonic pluck tune over a bouncing bass.
SoundFile MainMusic2() {
    Loop l(124, 2);
    const int tune[16] = {79, 81, 83, 86, 83, 81, 79, 76, 74, 76, 79, 81, 79, 76, 74, 76};
    for (int i = 0; i < 16; ++i)
        l.synth.Add(Pluck(i * l.beat / 2, tune[i], 0.8 * l.beat, 0.17));
    const int bass[4] = {43, 50, 40, 47};
    for (int i = 0; i < 8; ++i)
        l.synth.Add(Pluck(i * l.beat, bass[i / 2], 0.9 * l.beat, 0.3));
    return Finish("music_main_2.wav", l.synth, 0.5);
}

}  // namespace

std::vector<SoundFile> SoundBook::All() {
    std::vector<SoundFile> all{Click(), Hint(), Match(), Win(), Wrong(), Bonus()};
    for (int i = 0; i < 7; ++i)
        all.push_back(Letter(i));
    for (auto* music : {MenuMusic, MainMusic0, MainMusic1, MainMusic2})
        all.push_back(music());
    return all;
}

}  // namespace soundgen
