#pragma once
// Offers the rate prompt 0.3 s after Show() unless the player already rated.

#include "engine/Behaviour.h"

class ShowRateDialog : public engine::Behaviour {
public:
    void Show();
};
