#pragma once
// Plays a click effect on the framework's effect player whenever the
// engine Button on its node is clicked.

#include <string>

#include "engine/Behaviour.h"

namespace UI {

class AutoAudioBtn : public engine::Behaviour {
public:
    std::string AudioClipPath = "Audio/btndown";

    void Start() override;
};

}  // namespace UI
