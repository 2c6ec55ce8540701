#pragma once
// A short message of the play screen ("Not enough stars"), shown on the
// message band between the preview and the board, where it hides neither
// the board nor the wheel. It fades in, stays a moment and fades out; a new
// text shown meanwhile replaces it and starts the timing again.

#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Scheduler.h"

namespace engine {
class Text;
}

class PlayMessage : public engine::Behaviour {
public:
    static constexpr double kFadeIn = 0.2;
    static constexpr double kStay = 1.2;
    static constexpr double kFadeOut = 0.6;

    static constexpr engine::InstancePtr<PlayMessage> instance{};

    engine::Text* label = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Show(const std::string& text);
    bool IsShowing() const;
    std::string CurrentText() const;

private:
    engine::ActionId run_ = 0;
};
