#pragma once
// Time-based work: an action is stepped with elapsed seconds and reports when
// it has finished. Sequences run actions one after another and carry the time
// left over by a finished action into the next one, so a chain of delays
// lands on exact frame times; parallel groups run actions side by side.

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Action {
public:
    virtual ~Action() = default;
    // Advances by `dt` seconds. Returns the unused part of `dt` (>= 0) when
    // the action finished within this step, or a negative number while it is
    // still running.
    virtual double Step(double dt) = 0;
    // Seconds for which the action is sure to do nothing but wait (a delay's
    // time left); 0 when it may act on the next step. The frame loop may
    // sleep that long when nothing else is going on.
    virtual double IdleTime() const { return 0; }
};

using ActionPtr = std::shared_ptr<Action>;

// Waits `seconds`.
class DelayAction : public Action {
public:
    explicit DelayAction(double seconds) : remaining_(seconds) {}
    double Step(double dt) override;
    double IdleTime() const override { return remaining_ > 0 ? remaining_ : 0; }

private:
    double remaining_;
};

// Calls a function once.
class CallAction : public Action {
public:
    explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    double Step(double dt) override;

private:
    std::function<void()> fn_;
};

// Runs a function every frame until it returns true (a hand-written coroutine
// step); `dt` is passed through.
class UntilAction : public Action {
public:
    explicit UntilAction(std::function<bool(double dt)> fn) : fn_(std::move(fn)) {}
    double Step(double dt) override { return fn_(dt) ? 0.0 : -1.0; }

private:
    std::function<bool(double)> fn_;
};

class SequenceAction : public Action {
public:
    SequenceAction() = default;
    explicit SequenceAction(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {}
    SequenceAction& Then(ActionPtr a) {
        steps_.push_back(std::move(a));
        return *this;
    }
    SequenceAction& Wait(double seconds);
    SequenceAction& Call(std::function<void()> fn);
    double Step(double dt) override;
    double IdleTime() const override {
        return index_ < steps_.size() ? steps_[index_]->IdleTime() : 0;
    }

private:
    std::vector<ActionPtr> steps_;
    size_t index_ = 0;
};

class ParallelAction : public Action {
public:
    explicit ParallelAction(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {}
    double Step(double dt) override;
    double IdleTime() const override;

private:
    std::vector<ActionPtr> parts_;
    std::vector<bool> done_;
};

// Repeats an action made fresh by `make` `times` times (0 = forever). The
// count is the number of runs, not "once plus repeats".
class RepeatAction : public Action {
public:
    RepeatAction(std::function<ActionPtr()> make, int times)
        : make_(std::move(make)), times_(times) {}
    double Step(double dt) override;
    double IdleTime() const override { return current_ ? current_->IdleTime() : 0; }

private:
    std::function<ActionPtr()> make_;
    int times_;
    int done_ = 0;
    ActionPtr current_;
};

inline ActionPtr Delay(double s) {
    return std::make_shared<DelayAction>(s);
}
inline ActionPtr Call(std::function<void()> fn) {
    return std::make_shared<CallAction>(std::move(fn));
}
inline ActionPtr Sequence(std::vector<ActionPtr> steps) {
    return std::make_shared<SequenceAction>(std::move(steps));
}
inline ActionPtr Parallel(std::vector<ActionPtr> parts) {
    return std::make_shared<ParallelAction>(std::move(parts));
}

}  // namespace engine
