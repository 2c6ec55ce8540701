#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <ranges>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/IToJson.h"
#include "json/JCollection.h"
#include "json/TokenArena.h"

namespace VelaPlugin::Data::Json {

// JArray: an ordered list of tokens with the usual list operations. Storing
// a null pointer stores a new JNull; Remove, IndexOf and Contains compare by
// token equality; array operations never change a token's Name. A numeric
// name (white space and a sign allowed) indexes by position; positions out
// of range throw JIndexOutOfRangeException, Insert and RemoveAt outside the
// list throw std::out_of_range.
class JArray final : public JCollection {
public:
    using const_iterator = std::vector<JTokenPtr, StorageAllocator<JTokenPtr>>::const_iterator;

    JArray() noexcept : JCollection(JType::Array) {}
    // An empty array plus AddRange(sequence).
    template <class R>
    requires(std::ranges::input_range<const R> &&
             !std::is_convertible_v<const R&, std::string_view>) explicit JArray(const R& sequence)
        : JArray() {
        AddRange(sequence);
    }
    ~JArray() override;

    bool IsReadOnly() const noexcept { return false; }

    using JToken::OptArray;
    using JToken::Set;
    JTokenPtr operator[](int index) const override;
    void Set(int index, JTokenPtr value) override;
    JTokenPtr operator[](std::string_view name) const override;
    void Set(std::string_view name, JTokenPtr value) override;
    int Count() const override { return static_cast<int>(items_.size()); }
    const JTokenPtr& ChildAt(std::size_t index) const override {
        Expose();
        return items_[index];
    }

    JArrayPtr AsArray() const override { return Self<JArray>(); }
    JArrayPtr GetArray() const override { return Self<JArray>(); }
    JArrayPtr OptArray(JArrayPtr) const override { return Self<JArray>(); }

    void Add(JTokenPtr item);
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) void Add(T&& item) {
        Add(JToken::From(std::forward<T>(item)));
    }
    // Appends Create(element) for each element; a null pointer to a
    // sequence adds nothing.
    template <class R>
    void AddRange(const R& sequence);
    void Insert(int index, JTokenPtr item);
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) void Insert(int index, T&& item) {
        Insert(index, JToken::From(std::forward<T>(item)));
    }
    bool Remove(const JTokenPtr& item);
    int IndexOf(const JTokenPtr& item) const;
    bool Contains(const JTokenPtr& item) const { return IndexOf(item) >= 0; }
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) bool Remove(T&& item) {
        return Remove(JToken::From(std::forward<T>(item)));
    }
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) int IndexOf(T&& item) const {
        return IndexOf(JToken::From(std::forward<T>(item)));
    }
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) bool Contains(T&& item) const {
        return IndexOf(JToken::From(std::forward<T>(item))) >= 0;
    }
    void RemoveAt(int index);
    void Clear() noexcept {
        Modified();
        items_.clear();
    }
    // Copies the elements into `array` from position `start`.
    void CopyTo(std::span<JTokenPtr> array, int start) const;
    // The first / last element, or null when empty.
    JTokenPtr First() const {
        Expose();
        return items_.empty() ? nullptr : items_.front();
    }
    JTokenPtr Last() const {
        Expose();
        return items_.empty() ? nullptr : items_.back();
    }
    const_iterator begin() const noexcept {
        Expose();
        return items_.begin();
    }
    const_iterator end() const noexcept {
        Expose();
        return items_.end();
    }

    // An array of item.ToJson() for records implementing IToJson (objects,
    // raw or shared pointers; a null pointer gives a JNull).
    template <class R>
    static JArrayPtr From(const R& items);
    // An array of Create(f(item)).
    template <class R, class F>
    static JArrayPtr From(const R& items, F&& f);
    // Every element mapped through `f` in order. A null function pointer or
    // std::function gives an empty list (ToList) or Count default entries
    // (ToArray).
    template <class F>
    auto ToList(F&& f) const;
    template <class F>
    auto ToArray(F&& f) const;

    // The parsed text if it is an array, else null; reader errors
    // propagate. The OptParse forms never throw: they give `def` (a new
    // empty array when not given) whenever Parse would not give an array.
    static JArrayPtr Parse(std::string_view text);
    static JArrayPtr Parse(const char* text);
    static JArrayPtr OptParse(std::string_view text);
    static JArrayPtr OptParse(const char* text);
    static JArrayPtr OptParse(std::string_view text, JArrayPtr def);
    static JArrayPtr OptParse(const char* text, JArrayPtr def);

protected:
    void ReleaseNested(std::vector<JTokenPtr>& out) noexcept override;

private:
    template <class F>
    struct IsStdFunction : std::false_type {};
    template <class Signature>
    struct IsStdFunction<std::function<Signature>> : std::true_type {};
    template <class F>
    static bool IsNullFunction(const F& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      IsStdFunction<D>::value) {
            return f == nullptr;
        } else {
            return false;
        }
    }

    // The element at `index` or JIndexOutOfRangeException.
    std::size_t CheckedPosition(int index) const;
    // A child for the library's own walks, which keep no reference to it.
    const JToken* Child(std::size_t index) const noexcept { return items_[index].get(); }

    std::vector<JTokenPtr, StorageAllocator<JTokenPtr>> items_;

    friend class JCollection;
    friend class TreeBuilder;
};

template <class R>
void JArray::AddRange(const R& sequence) {
    if constexpr (std::is_pointer_v<R> || requires { sequence.get(); }) {
        if (sequence == nullptr) return;
        AddRange(*sequence);
    } else {
        for (const auto& element : sequence) {
            Add(JToken::Create(element));
        }
    }
}

template <class R>
JArrayPtr JArray::From(const R& items) {
    auto array = std::make_shared<JArray>();
    for (const auto& item : items) {
        using Item = std::remove_cvref_t<decltype(item)>;
        if constexpr (std::is_base_of_v<IToJson, Item>) {
            array->Add(JTokenPtr(item.ToJson()));
        } else {
            array->Add(item == nullptr ? JTokenPtr() : JTokenPtr(item->ToJson()));
        }
    }
    return array;
}

template <class R, class F>
JArrayPtr JArray::From(const R& items, F&& f) {
    auto array = std::make_shared<JArray>();
    for (const auto& item : items) {
        array->Add(JToken::Create(std::invoke(f, item)));
    }
    return array;
}

template <class F>
auto JArray::ToList(F&& f) const {
    std::vector<std::invoke_result_t<F&, const JTokenPtr&>> list;
    if (IsNullFunction(f)) return list;
    Expose();
    list.reserve(items_.size());
    for (const JTokenPtr& item : items_) {
        list.push_back(std::invoke(f, item));
    }
    return list;
}

template <class F>
auto JArray::ToArray(F&& f) const {
    if (IsNullFunction(f)) {
        return std::vector<std::invoke_result_t<F&, const JTokenPtr&>>(items_.size());
    }
    return ToList(std::forward<F>(f));
}

}  // namespace VelaPlugin::Data::Json
