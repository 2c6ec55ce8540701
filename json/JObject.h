#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json/IToJson.h"
#include "json/JCollection.h"
#include "json/TokenArena.h"

namespace VelaPlugin::Data::Json {

// JObject: a map from member name (case-sensitive, compared by bytes) to
// token, enumerated in insertion order; replacing an existing member keeps
// its place. Storing a token sets the token's Name to the member name (so a
// token stored under two names carries the second), and writing uses each
// member token's Name. A missing member reads as a new JNone named after the
// key. Get and set by position use the position's decimal text as name.
//
// Small objects are searched linearly; larger ones keep a hash index over
// the member list.
class JObject final : public JCollection, public IToJson {
public:
    // Iterates the member tokens (not pairs) in order.
    class Iterator;

    JObject() noexcept : JCollection(JType::Object) {}
    ~JObject() override;

    using JToken::OptObject;
    using JToken::Set;
    JTokenPtr operator[](int index) const override;
    void Set(int index, JTokenPtr value) override;
    JTokenPtr operator[](std::string_view name) const override;
    void Set(std::string_view name, JTokenPtr value) override;
    int Count() const override { return static_cast<int>(members_.size()); }
    const JTokenPtr& ChildAt(std::size_t index) const override {
        Expose();
        return members_[index].value;
    }

    JObjectPtr AsObject() const override { return Self<JObject>(); }
    JObjectPtr GetObject() const override { return Self<JObject>(); }
    JObjectPtr OptObject(JObjectPtr) const override { return Self<JObject>(); }
    JObjectPtr ToJson() const override { return Self<JObject>(); }

    // Add is set by name: an existing member is replaced, not an error.
    void Add(std::string_view name, JTokenPtr value) { Set(name, std::move(value)); }
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) void Add(std::string_view name, T&& value) {
        Set(name, JToken::From(std::forward<T>(value)));
    }
    // Returns whether a member was removed.
    bool Remove(std::string_view name);
    void Clear() noexcept;
    std::vector<std::string> Keys() const;
    Iterator begin() const noexcept;
    Iterator end() const noexcept;

    // The parsed text if it is an object, else null; reader errors
    // propagate. The OptParse forms never throw: they give `def` (a new
    // empty object when not given) whenever Parse would not give an object.
    static JObjectPtr Parse(std::string_view text);
    static JObjectPtr Parse(const char* text);
    static JObjectPtr OptParse(std::string_view text);
    static JObjectPtr OptParse(const char* text);
    static JObjectPtr OptParse(std::string_view text, JObjectPtr def);
    static JObjectPtr OptParse(const char* text, JObjectPtr def);

protected:
    void ReleaseNested(std::vector<JTokenPtr>& out) noexcept override;

private:
    struct Member {
        Member(std::string_view name, JTokenPtr token) : key(name), value(std::move(token)) {}
        std::string key;
        JTokenPtr value;
    };
    using Members = std::vector<Member, StorageAllocator<Member>>;

    static constexpr std::size_t kLinearLimit = 8;

    static std::size_t HashKey(std::string_view key) noexcept;
    static bool SameKey(const std::string& key, std::string_view name) noexcept {
        return key.size() == name.size() && std::string_view(key) == name;
    }
    std::ptrdiff_t Find(std::string_view key, std::size_t hash) const noexcept;
    void IndexInsert(std::size_t position, std::size_t hash) noexcept;
    void RebuildIndex();
    // A member token for the library's own walks, which keep no reference
    // to it.
    const JToken* Child(std::size_t index) const noexcept { return members_[index].value.get(); }

    // Stores a member without leaving the list's storage (the tree
    // builder reserves it).
    void SetInPlace(std::string_view name, JTokenPtr value);

    Members members_;
    // Open addressing over members_: slot holds position + 1, 0 is empty.
    // Absent while the object has at most kLinearLimit members.
    std::unique_ptr<std::vector<std::uint32_t>> index_;

    friend class Iterator;
    friend class JCollection;
    friend class TreeBuilder;
};

class JObject::Iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = JTokenPtr;
    using difference_type = std::ptrdiff_t;
    using pointer = const JTokenPtr*;
    using reference = const JTokenPtr&;

    Iterator() = default;
    explicit Iterator(Members::const_iterator at) : at_(at) {}
    reference operator*() const { return at_->value; }
    pointer operator->() const { return &at_->value; }
    Iterator& operator++() {
        ++at_;
        return *this;
    }
    Iterator operator++(int) {
        Iterator before = *this;
        ++at_;
        return before;
    }
    bool operator==(const Iterator& other) const = default;

private:
    Members::const_iterator at_;
};

inline JObject::Iterator JObject::begin() const noexcept {
    Expose();
    return Iterator(members_.begin());
}
inline JObject::Iterator JObject::end() const noexcept {
    Expose();
    return Iterator(members_.end());
}

}  // namespace VelaPlugin::Data::Json
