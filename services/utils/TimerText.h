#pragma once
// A seconds counter shown as "MM:SS" (or "HH:MM:SS" / "HH:MM"), counting up
// or down once a second while running; counting down past zero completes.

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Scheduler.h"

namespace engine {
class Text;
}

class TimerText : public engine::Behaviour {
public:
    bool countUp = false;
    bool runOnStart = false;
    int timeValue = 0;
    bool showHour = false, showMinute = true, showSecond = true;
    std::function<void()> onCountDownComplete;
    bool isRunning = false;

    void Start() override;
    void SetTime(int seconds);
    void AddTime(int seconds);
    void Run();
    void Stop() { isRunning = false; }
    std::string Format() const;

private:
    void Redraw();
    void Tick();
    engine::ActionId running_ = 0;
};
