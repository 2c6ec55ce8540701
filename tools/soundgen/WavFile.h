#pragma once
// RIFF/WAVE encoding of mono 16-bit PCM: the 44-byte canonical header
// followed by little-endian samples.

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

class WavFile {
public:
    WavFile() = delete;
    static std::string Encode(const std::vector<int16_t>& samples, int sampleRate);
};

}  // namespace soundgen
