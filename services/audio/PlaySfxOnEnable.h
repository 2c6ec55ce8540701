#pragma once
// Plays an effect on the framework's effect player every time its object
// becomes active (a panel's entrance sound).

#include <string>

#include "engine/Behaviour.h"

namespace UI {

class PlaySfxOnEnable : public engine::Behaviour {
public:
    std::string clip;  // assets path

    void OnEnable() override;
};

}  // namespace UI
