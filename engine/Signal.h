#pragma once
// A list of callbacks that can be added and removed by handle, called in the
// order they were added. Calling iterates over a copy, so a callback may add
// or remove callbacks (including itself) safely.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;
    using Handle = int;

    Handle Add(Fn fn) {
        slots_.emplace_back(++next_, std::move(fn));
        return next_;
    }
    void Remove(Handle h) {
        std::erase_if(slots_, [h](const auto& s) { return s.first == h; });
    }
    void Clear() { slots_.clear(); }
    bool Empty() const { return slots_.empty(); }
    size_t Size() const { return slots_.size(); }

    void operator()(Args... args) const {
        auto copy = slots_;
        for (auto& [h, fn] : copy)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<Handle, Fn>> slots_;
    Handle next_ = 0;
};

}  // namespace engine
