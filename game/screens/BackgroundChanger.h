#pragma once
// Chooses a screen's background once, at start, from an authored list of
// pictures with level thresholds: the last picture whose threshold is at
// most LevelController::GetCurrentLevel(), or the first one when none is.
// Pictures are sky gradients; WorldPictures gives the calm sky of a world.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {
class Shape;
}

class BackgroundChanger : public engine::Behaviour {
public:
    struct Picture {
        int threshold = 0;
        engine::Color top;
        engine::Color bottom;
    };

    std::vector<Picture> pictures;
    // The gradient that shows the chosen picture.
    engine::Shape* target = nullptr;

    void Start() override;

    // Index of the picture for `level` (0 when the list is empty).
    static size_t Pick(const std::vector<Picture>& pictures, int level);
    // The sky of `world`, the same at every level.
    static std::vector<Picture> WorldPictures(int world);
};
