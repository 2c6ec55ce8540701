/*
 * Shows a number of seconds on its node's text and steps it through an action on the scheduler.
 * Run starts that action, Tick changes the count and Redraw writes it out. Clearing isRunning ends
 * the action at its next step.
 */
#include "services/utils/TimerText.h"

#include <algorithm>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Text.h"

std::string TimerText::Format() const {
    int h = timeValue / 3600, m = (timeValue / 60) % 60, s = timeValue % 60;
    char buf[32];
    if (showHour && showMinute) {
        if (showSecond)
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
        else
            std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
    } else {
        // Minutes do not wrap here: 3725 s reads "62:05", against "01:02:05" with the hour.
        std::snprintf(buf, sizeof buf, "%02d:%02d", timeValue / 60, s);
    }
    return buf;
}

void TimerText::Redraw() {
    if (auto* t = node()->GetComponent<engine::Text>()) t->text = Format();
}

void TimerText::Start() {
    Redraw();
    if (runOnStart && !isRunning) Run();
}

void TimerText::SetTime(int seconds) {
    timeValue = std::max(seconds, 0);
    Redraw();
}

void TimerText::AddTime(int seconds) {
    timeValue += seconds;
    Redraw();
}

void TimerText::Run() {
    isRunning = true;
    auto& s = engine().scheduler();
    // Cancelling the earlier action keeps a second Run from counting twice.
    s.Cancel(running_);
    // Each round: redraw, wait a second, then count.
    running_ =
        s.Run(std::make_shared<engine::UntilAction>([this, waited = -1.0](double dt) mutable {
                  if (!isRunning) return true;
                  // The negative start value marks the first step, which draws and does not count
                  // its own dt.
                  if (waited < 0) {
                      Redraw();
                      waited = 0;
                      return false;
                  }
                  waited += dt;
                  // The tolerance covers rounding: ten steps of 0.1 add up to slightly less than
                  // 1.
                  if (waited + 1e-9 < 1.0) return false;
                  waited = 0;
                  Tick();
                  if (isRunning) Redraw();
                  return !isRunning;
              }),
              this);
}

void TimerText::Tick() {
    if (countUp) {
        ++timeValue;
        return;
    }
    // Zero stays on show for a full second: from 2 the ticks give 1, then 0, and the third
    // completes.
    if (timeValue == 0) {
        isRunning = false;
        if (onCountDownComplete) onCountDownComplete();
        return;
    }
    --timeValue;
}
