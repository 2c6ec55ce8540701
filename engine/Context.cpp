#include "engine/Context.h"

#include <unordered_map>

namespace engine {

Context::~Context() {
    Clear();
}

Context& Context::Process() {
    static const std::shared_ptr<Context> process = std::make_shared<Context>();
    return *process;
}

Context& Context::Current() {
    return current_ ? *current_ : Process();
}

Context* Context::MakeCurrent(Context* c) {
    Context* before = current_;
    current_ = c == &Process() ? nullptr : c;
    return before;
}

void Context::SetPointer(const void* key, void* value) {
    if (value)
        pointers_[key] = value;
    else
        pointers_.erase(key);
}

void Context::Clear() {
    pointers_.clear();
    // A state's destructor may reach other slots of this context, so each
    // is released while the older ones still exist.
    while (!order_.empty()) {
        auto last = std::move(order_.back());
        order_.pop_back();
        std::erase_if(states_, [&](const auto& slot) { return slot.second == last; });
        std::erase_if(keyed_, [&](const auto& slot) { return slot.second == last; });
        last.reset();
    }
    pointers_.clear();
}

}  // namespace engine
