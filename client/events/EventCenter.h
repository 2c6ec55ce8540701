#pragma once
// EventCenter: the class-wide broadcast hub of the game screens, keyed by
// EventDefine. Each event holds the listeners of exactly one signature
// (CallBack<>, CallBack<int, int>, ...), run in registration order. Mixing
// signatures on one event, removing what is not there and broadcasting with
// the wrong signature are refused with an EventException carrying the fixed
// message; a refused call leaves the table as it was.
//
// A broadcast runs over the listeners registered when it started: listeners
// added or removed by a listener take effect from the next broadcast. An
// exception thrown by a listener stops the remaining ones and reaches the
// broadcaster. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "client/events/CallBack.h"
#include "client/events/EventDefine.h"
#include "client/events/EventException.h"

class EventCenter {
public:
    EventCenter() = delete;

    template <class... Args>
    static void AddListener(EventDefine eventType, CallBack<Args...> callBack);
    template <class... Args>
    static void RemoveListener(EventDefine eventType, const CallBack<Args...>& callBack);
    template <class... Args>
    static void Broadcast(EventDefine eventType, Args... args);

    // Inspection, for tests and diagnostics.
    static bool HasEntry(EventDefine eventType) { return Table().count(eventType) != 0; }
    static size_t ListenerCount(EventDefine eventType);
    // Drops every entry (a fresh process).
    static void Clear() { Table().clear(); }

    // The readable full name of a listener type, e.g. "CallBack<int, int>".
    static std::string TypeName(const std::type_info& type);

private:
    // The listeners of one event, of one signature.
    struct Entry {
        virtual ~Entry() = default;
        virtual const std::type_info& Type() const = 0;
        virtual size_t Count() const = 0;
    };
    // Copy on write: a broadcast keeps the list it started with alive and
    // unchanged while listeners add or remove listeners.
    template <class... Args>
    struct TypedEntry : Entry {
        using List = std::vector<CallBack<Args...>>;
        std::shared_ptr<const List> listeners = std::make_shared<const List>();
        const std::type_info& Type() const override { return typeid(CallBack<Args...>); }
        size_t Count() const override { return listeners->size(); }
    };

    static std::map<EventDefine, std::unique_ptr<Entry>>& Table();
    static std::string Format(std::string pattern, const std::vector<std::string>& values);
    [[noreturn]] static void Fail(const char* pattern, EventDefine evt,
                                  const std::type_info* stored = nullptr,
                                  const std::type_info* given = nullptr);
};

template <class... Args>
void EventCenter::AddListener(EventDefine eventType, CallBack<Args...> callBack) {
    using Typed = TypedEntry<Args...>;
    auto& table = Table();
    auto it = table.find(eventType);
    // Checked before anything is added, so a refusal changes nothing.
    if (it != table.end() && it->second && it->second->Count() != 0 &&
        it->second->Type() != typeid(CallBack<Args...>))
        Fail("尝试为事件{0}添加不同类型的委托，当前事件所对应的委托是{1}，要添加的委托类型为{2}",
             eventType, &it->second->Type(), &typeid(CallBack<Args...>));
    if (it == table.end()) it = table.emplace(eventType, nullptr).first;
    // An empty entry (of any signature) takes the new listener's signature.
    if (!it->second || it->second->Type() != typeid(CallBack<Args...>))
        it->second = std::make_unique<Typed>();
    auto* typed = static_cast<Typed*>(it->second.get());
    auto next = std::make_shared<typename Typed::List>(*typed->listeners);
    next->push_back(std::move(callBack));
    typed->listeners = std::move(next);
}

template <class... Args>
void EventCenter::RemoveListener(EventDefine eventType, const CallBack<Args...>& callBack) {
    auto& table = Table();
    auto it = table.find(eventType);
    if (it == table.end()) Fail("移除监听错误：没有事件码{0}", eventType);
    if (!it->second || it->second->Count() == 0)
        Fail("移除监听错误：事件{0}没有对应的委托", eventType);
    if (it->second->Type() != typeid(CallBack<Args...>))
        Fail(
            "移除监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{"
            "2}",
            eventType, &it->second->Type(), &typeid(CallBack<Args...>));
    // Like a multicast delegate: the last matching registration goes.
    auto* typed = static_cast<TypedEntry<Args...>*>(it->second.get());
    auto list = std::make_shared<typename TypedEntry<Args...>::List>(*typed->listeners);
    for (auto r = list->rbegin(); r != list->rend(); ++r) {
        if (*r == callBack) {
            list->erase(std::next(r).base());
            break;
        }
    }
    if (list->empty())
        table.erase(it);
    else
        typed->listeners = std::move(list);
}

template <class... Args>
void EventCenter::Broadcast(EventDefine eventType, Args... args) {
    static_assert(sizeof...(Args) <= 5, "events carry at most five arguments");
    auto& table = Table();
    auto it = table.find(eventType);
    if (it == table.end()) return;
    if (!it->second || it->second->Count() == 0 || it->second->Type() != typeid(CallBack<Args...>))
        Fail("广播事件错误：事件{0}对应委托具有不同的类型", eventType);
    // The list as it is now, kept alive even if a listener drops the entry.
    auto snapshot = static_cast<TypedEntry<Args...>*>(it->second.get())->listeners;
    for (const auto& listener : *snapshot)
        listener(args...);
}
