#pragma once
// CallBack<Args...>: one listener of 0 to 5 arguments with an identity, so
// that it can be removed again with a newly made CallBack for the same
// target and operation. Three ways to make one:
//   CallBack<int>(this, &Screen::OnLevel)    a member function of an object
//   CallBack<int>(&OnLevel)                  a free function
//   CallBack<int>(this, "level", lambda)     any callable, named by a tag
// Two callbacks are equal when target and operation match; the callable of a
// tagged callback does not take part in the comparison.

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>

template <class... Args>
class CallBack {
    static_assert(sizeof...(Args) <= 5, "listeners take at most five arguments");

public:
    using Fn = std::function<void(Args...)>;

    template <class T>
    CallBack(T* target, void (T::*op)(Args...))
        : fn_([target, op](Args... args) { (target->*op)(args...); }),
          target_(target),
          opType_(typeid(op)) {
        static_assert(sizeof(op) <= sizeof(opBytes_));
        std::memcpy(opBytes_.data(), &op, sizeof(op));
    }

    explicit CallBack(void (*fn)(Args...)) : fn_(fn), opType_(typeid(fn)) {
        static_assert(sizeof(fn) <= sizeof(opBytes_));
        std::memcpy(opBytes_.data(), &fn, sizeof(fn));
    }

    CallBack(const void* target, std::string tag, Fn fn)
        : fn_(std::move(fn)), target_(target), opType_(typeid(std::string)), tag_(std::move(tag)) {}

    void operator()(Args... args) const { fn_(args...); }

    bool operator==(const CallBack& o) const {
        return target_ == o.target_ && opType_ == o.opType_ && opBytes_ == o.opBytes_ &&
               tag_ == o.tag_;
    }

private:
    Fn fn_;
    const void* target_ = nullptr;
    std::type_index opType_;
    std::array<unsigned char, 2 * sizeof(void*)> opBytes_{};
    std::string tag_;
};
