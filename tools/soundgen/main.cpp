// soundgen --out DIR: synthesises the game's sounds into DIR as WAV files.
// Deterministic: the committed assets/sounds are its output.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/soundgen/SoundBook.h"
#include "tools/soundgen/WavFile.h"

// Exits with 2 on a wrong command line, 1 at the first file that cannot be written (files already
// finished stay), else 0.
int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: soundgen --out DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    // This overload does not throw on failure; a directory that could not be made shows up at the
    // first file's write check.
    std::filesystem::create_directories(dir, ec);
    for (const auto& sound : soundgen::SoundBook::All()) {
        const std::filesystem::path path = dir / sound.name;
        const std::string bytes = soundgen::WavFile::Encode(sound.samples, sound.sampleRate);
        // Binary mode keeps sample bytes equal to a newline from being expanded on some platforms.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s  %zu bytes\n", path.c_str(), bytes.size());
    }
    return 0;
}
