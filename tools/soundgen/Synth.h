#pragma once
// A mono mixing buffer for the sound generator. Notes are added one by one:
// each is a sum of sine partials, optionally frequency-modulated (for bell
// tones), shaped by an attack/exponential-decay envelope that is faded to
// zero at the note's end. In loop mode a note that runs past the end wraps
// around to the start, so a music loop joins seamlessly. Everything is plain
// double arithmetic in a fixed order: the same notes give the same samples.

#include <cstdint>
#include <vector>

namespace soundgen {

struct Partial {
    double ratio = 1;  // multiple of the note's frequency
    double amp = 1;
};

struct Note {
    double start = 0;     // seconds
    double freq = 440;    // Hz
    double length = 0.5;  // seconds, including the decay
    double amp = 0.5;
    double attack = 0.005;  // seconds of linear rise
    double decay = 0.2;     // time constant of the exponential fall, seconds
    std::vector<Partial> partials{{1, 1}};
    double fmRatio = 0;    // modulator frequency / note frequency; 0 = no FM
    double fmIndex = 0;    // modulation depth at the note's start
    double fmDecay = 0.1;  // time constant of the depth's fall, seconds
};

class Synth {
public:
    Synth(int sampleRate, double seconds, bool loop);

    int sampleRate() const { return rate_; }
    void Add(const Note& note);
    // Short filtered noise burst (the body of a click); `seed` fixes it.
    void AddNoise(double start, double length, double amp, uint32_t seed);
    // Scales the mix so that its largest magnitude is `peak` (0..1).
    void Normalize(double peak);
    std::vector<int16_t> ToPcm16() const;

private:
    int rate_;
    bool loop_;
    std::vector<double> mix_;
};

}  // namespace soundgen
