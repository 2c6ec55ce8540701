/*
 * Steps delays, calls and the groups built from them. Each Step hands its unused time to the
 * caller, which is how a sequence or a repeat can finish several children within one frame.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

double DelayAction::Step(double dt) {
    remaining_ -= dt;
    // A remainder up to 1e-9 counts as finished, so rounding does not cost another frame. With 0.5
    // left and dt 0.7, the step returns 0.2.
    if (remaining_ > 1e-9) return -1;
    return std::max(0.0, -remaining_);
}

double CallAction::Step(double dt) {
    if (fn_) {
        // Emptied before the call, so stepping this action again, even from inside `fn`, cannot
        // run it twice.
        auto fn = std::move(fn_);
        fn_ = nullptr;
        fn();
    }
    return dt;
}

SequenceAction& SequenceAction::Wait(double seconds) {
    return Then(Delay(seconds));
}
SequenceAction& SequenceAction::Call(std::function<void()> fn) {
    return Then(engine::Call(std::move(fn)));
}

double SequenceAction::Step(double dt) {
    while (index_ < steps_.size()) {
        double left = steps_[index_]->Step(dt);
        if (left < 0) return -1;
        ++index_;
        dt = left;
    }
    return dt;
}

double ParallelAction::Step(double dt) {
    if (done_.size() != parts_.size()) done_.assign(parts_.size(), false);
    bool running = false;
    double minLeft = dt;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (done_[i]) continue;
        double left = parts_[i]->Step(dt);
        if (left < 0) {
            running = true;
        } else {
            done_[i] = true;
            // The part that ends last decides the leftover: with dt 0.5, delays of 0.2 and 0.4
            // leave 0.3 and 0.1, and the group returns 0.1.
            minLeft = std::min(minLeft, left);
        }
    }
    return running ? -1 : std::max(0.0, minLeft);
}

double ParallelAction::IdleTime() const {
    double idle = -1;
    for (size_t i = 0; i < parts_.size(); ++i) {
        // done_ stays empty until the first Step, hence the size test.
        if (i < done_.size() && done_[i]) continue;
        double t = parts_[i]->IdleTime();
        idle = idle < 0 ? t : std::min(idle, t);
    }
    return idle < 0 ? 0 : idle;
}

double RepeatAction::Step(double dt) {
    while (times_ == 0 || done_ < times_) {
        if (!current_) current_ = make_();
        double left = current_->Step(dt);
        if (left < 0) return -1;
        current_.reset();
        ++done_;
        // An action that takes no time would spin forever when repeated
        // endlessly; give the rest of the frame back instead.
        if (times_ == 0 && left >= dt) return -1;
        dt = left;
    }
    return dt;
}

}  // namespace engine
