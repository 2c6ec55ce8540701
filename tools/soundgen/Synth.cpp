#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
// The last part of every note fades linearly to silence, so no note ends
// with a step.
constexpr double kTail = 0.02;
}  // namespace

Synth::Synth(int sampleRate, double seconds, bool loop)
    : rate_(sampleRate),
      loop_(loop),
      mix_(static_cast<size_t>(std::lround(seconds * sampleRate)), 0.0) {}

void Synth::Add(const Note& n) {
    const long count = std::lround(n.length * rate_);
    const long first = std::lround(n.start * rate_);
    const long size = static_cast<long>(mix_.size());
    const double nyquist = rate_ / 2.0;
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (at >= size) {
            if (!loop_) break;
            at %= size;
        }
        const double t = static_cast<double>(i) / rate_;
        // Envelope: linear attack, exponential decay, linear tail.
        double env = t < n.attack ? t / n.attack : std::exp(-(t - n.attack) / n.decay);
        const double left = n.length - t;
        if (left < kTail) env *= left / kTail;
        // Frequency modulation of the phase (a decaying index gives the
        // bright strike and mellow ring of a bell).
        double mod = 0;
        if (n.fmRatio > 0)
            mod = n.fmIndex * std::exp(-t / n.fmDecay) * std::sin(kTwoPi * n.freq * n.fmRatio * t);
        double v = 0;
        for (const Partial& p : n.partials) {
            if (n.freq * p.ratio >= nyquist) continue;
            v += p.amp * std::sin(kTwoPi * n.freq * p.ratio * t + mod * p.ratio);
        }
        mix_[static_cast<size_t>(at)] += n.amp * env * v;
    }
}

void Synth::AddNoise(double start, double length, double amp, uint32_t seed) {
    const long count = std::lround(length * rate_);
    const long first = std::lround(start * rate_);
    uint32_t state = seed;
    double low = 0;
    for (long i = 0; i < count && first + i < static_cast<long>(mix_.size()); ++i) {
        // A 32-bit linear congruential generator: the same seed, the same burst.
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low += 0.35 * (white - low);  // one-pole low-pass takes the hiss off
        const double t = static_cast<double>(i) / rate_;
        mix_[static_cast<size_t>(first + i)] += amp * low * std::exp(-t / (length / 4));
    }
}

void Synth::Normalize(double peak) {
    double top = 0;
    for (double v : mix_)
        top = std::max(top, std::abs(v));
    if (top <= 0) return;
    const double k = peak / top;
    for (double& v : mix_)
        v *= k;
}

std::vector<int16_t> Synth::ToPcm16() const {
    std::vector<int16_t> out(mix_.size());
    for (size_t i = 0; i < mix_.size(); ++i) {
        const double v = std::clamp(mix_[i], -1.0, 1.0);
        out[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return out;
}

}  // namespace soundgen
