#pragma once
// A balance display: shows the star balance and follows every change.

#include "engine/Behaviour.h"

namespace engine {
class Text;
}

class CurrencyBallance : public engine::Behaviour {
public:
    engine::Text* text = nullptr;

    void Start() override;
    void OnDestroy() override;
    void Show();

private:
    int handle_ = 0;
};
