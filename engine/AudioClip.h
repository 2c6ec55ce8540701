#pragma once
// A loaded sound: the assets path it came from and the audio device's
// decoded form of it (opaque here). Shared by everyone who plays it; the
// device's cache keeps one per path.

#include <memory>
#include <string>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string path, std::shared_ptr<void> native)
        : path_(std::move(path)), native_(std::move(native)) {}

    const std::string& path() const { return path_; }
    void* native() const { return native_.get(); }

private:
    std::string path_;
    std::shared_ptr<void> native_;
};

}  // namespace engine
