#pragma once
// Context: the state of one running game that the game's static interfaces
// (single-instance pointers, class-wide tables, the settings-store binding)
// keep. Code reaches it through Context::Current(): the context of the
// engine that is running (ticking, or the newest one alive), else the
// process context. An engine shares the context current at its creation
// unless it is given one of its own, so one process can hold two games
// that never see each other's state (tests), while an app with one engine
// has exactly one context.
//
// Slots are made on first use and destroyed with the context, newest first.
// A context an engine is to run in is made with std::make_shared. Main
// thread only.

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Context : public std::enable_shared_from_this<Context> {
public:
    Context() = default;
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The running game's context; never null.
    static Context& Current();
    // The context of code that runs outside any game with a context of its
    // own (start-up, tools, most tests).
    static Context& Process();
    // Makes `c` current (null: the process context); returns the one that
    // was current before (null when that was the process context).
    static Context* MakeCurrent(Context* c);

    // The state of type T kept in this context, default-made on first use.
    // T names the owner (usually a struct private to one source file).
    template <class T>
    T& Get() {
        auto it = states_.find(std::type_index(typeid(T)));
        if (it != states_.end()) return *static_cast<T*>(it->second.get());
        auto made = std::make_shared<T>();
        T& ref = *made;
        states_.emplace(std::type_index(typeid(T)), made);
        order_.push_back(std::move(made));
        return ref;
    }

    // The value of type T kept for `key` (the address of a ContextValue),
    // made from `init` on first use.
    template <class T, class... A>
    T& Keyed(const void* key, A&&... init) {
        auto it = keyed_.find(key);
        if (it != keyed_.end()) return *static_cast<T*>(it->second.get());
        auto made = std::make_shared<T>(std::forward<A>(init)...);
        T& ref = *made;
        keyed_.emplace(key, made);
        order_.push_back(std::move(made));
        return ref;
    }

    // Untyped single-instance pointers keyed by the address of their
    // declaration (InstancePtr).
    void* Pointer(const void* key) const {
        auto it = pointers_.find(key);
        return it == pointers_.end() ? nullptr : it->second;
    }
    void SetPointer(const void* key, void* value);

    // Drops every slot (newest first), as if the context were new.
    void Clear();

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
    std::vector<std::shared_ptr<void>> order_;  // creation order
    std::unordered_map<const void*, std::shared_ptr<void>> keyed_;
    std::unordered_map<const void*, void*> pointers_;

    static inline Context* current_ = nullptr;  // null: the process context
};

// A class-wide pointer to a single instance (`instance`, `Ins`) whose value
// lives in the current context, so each game has its own. Declared as
// `static constexpr engine::InstancePtr<T> instance{};` and used like a T*:
// `instance = this`, `if (instance == this)`, `instance->Call()`.
template <class T>
class InstancePtr {
public:
    constexpr InstancePtr() = default;
    T* get() const { return static_cast<T*>(Context::Current().Pointer(this)); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    const InstancePtr& operator=(T* value) const {
        Context::Current().SetPointer(this, value);
        return *this;
    }
    InstancePtr(const InstancePtr&) = delete;
    InstancePtr& operator=(const InstancePtr&) = delete;
};

// A class-wide value (a counter, a hook, a signal) whose storage lives in
// the current context; it starts value-initialised in each context, or
// made from the initial value given at the declaration (a literal of type
// Init). Declared as `static constexpr engine::ContextValue<T> name{};` or
// `static constexpr engine::ContextValue<int, int> name{-1};` and used like
// a T: assigned, read, called when T is callable, members through ->.
struct ValueInit {};

template <class T, class Init = ValueInit>
class ContextValue {
public:
    constexpr ContextValue() = default;
    constexpr explicit ContextValue(Init init) : init_(init) {}
    T& get() const {
        if constexpr (std::is_same_v<Init, ValueInit>)
            return Context::Current().Keyed<T>(this);
        else
            return Context::Current().Keyed<T>(this, init_);
    }
    operator T&() const { return get(); }
    T* operator->() const { return &get(); }
    template <class U>
    const ContextValue& operator=(U&& value) const {
        get() = std::forward<U>(value);
        return *this;
    }
    explicit operator bool() const requires std::is_constructible_v<bool, T&> {
        return static_cast<bool>(get());
    }
    template <class U>
    bool operator==(const U& other) const requires requires(const T& t, const U& u) {
        t == u;
    }
    { return get() == other; }
    template <class... A>
    decltype(auto) operator()(A&&... args) const requires std::is_invocable_v<T&, A...> {
        return get()(std::forward<A>(args)...);
    }
    ContextValue(const ContextValue&) = delete;
    ContextValue& operator=(const ContextValue&) = delete;

private:
    Init init_{};
};

}  // namespace engine
