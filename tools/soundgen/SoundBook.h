#pragma once
// The game's sounds as note lists: the effects (click, hint, "Match", "Win",
// a wrong word, a bonus word, one note per joined letter) at 44.1 kHz and
// the four music loops (menu and three play-screen moods) at 11.025 kHz,
// all mono. The music is soft and low, so the lower rate loses nothing
// audible and keeps the committed files small.

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct SoundFile {
    std::string name;  // file name below the sounds folder
    int sampleRate = 0;
    std::vector<int16_t> samples;
};

class SoundBook {
public:
    SoundBook() = delete;
    static constexpr int kEffectRate = 44100;
    static constexpr int kMusicRate = 11025;

    static std::vector<SoundFile> All();
};

}  // namespace soundgen
