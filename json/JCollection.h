#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "json/JToken.h"

namespace VelaPlugin::Data::Json {

class TokenArena;

// JCollection: base of the containers (JObject, JArray). Enumerates its
// children in order, walks dotted paths, compares by identity and writes
// itself as JSON text.
//
// Writing and destruction walk the tree with explicit stacks, so arbitrarily
// deep trees neither overflow the call stack when written nor when they are
// freed.
//
// A container filled by the tree builder drops its children in bulk when it
// dies, as long as none of its children has been handed out and the
// container has not been changed since: its children, and everything below
// them, are then known to be held by the tree alone and to be as the builder
// made them. Children that own no memory outside the builder's arena
// (scalars with inline name and text, containers whose own children are all
// such) are forgotten without being visited, and the arena references of
// all their blocks returned in one step.
class JCollection : public JToken, public std::enable_shared_from_this<JCollection> {
public:
    // The child at `index` (member tokens of an object, elements of an
    // array), 0 <= index < Count().
    virtual const JTokenPtr& ChildAt(std::size_t index) const = 0;

    // Forward iteration over the children through ChildAt.
    class ChildIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JTokenPtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const JTokenPtr*;
        using reference = const JTokenPtr&;

        ChildIterator() = default;
        ChildIterator(const JCollection* owner, std::size_t index) : owner_(owner), index_(index) {}
        reference operator*() const { return owner_->ChildAt(index_); }
        pointer operator->() const { return &owner_->ChildAt(index_); }
        ChildIterator& operator++() {
            ++index_;
            return *this;
        }
        ChildIterator operator++(int) {
            ChildIterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const ChildIterator& other) const = default;

    private:
        const JCollection* owner_ = nullptr;
        std::size_t index_ = 0;
    };
    ChildIterator begin() const { return ChildIterator(this, 0); }
    ChildIterator end() const { return ChildIterator(this, static_cast<std::size_t>(Count())); }

    // Splits `path` at every "." and looks up each segment by name in turn;
    // a segment met on a scalar or a JNone yields a new JNone named after
    // that segment.
    JTokenPtr Get(std::string_view path) const override;

    using JToken::OptCollection;
    JCollectionPtr AsCollection() const override { return Self<JCollection>(); }
    JCollectionPtr GetCollection() const override { return Self<JCollection>(); }
    JCollectionPtr OptCollection(JCollectionPtr) const override { return Self<JCollection>(); }

    // Compact JSON text.
    std::string ToString() const override;
    bool Equals(const JToken& other) const override { return this == &other; }
    std::size_t HashCode() const override;
    void Write(JsonWriter& writer) const override;

protected:
    explicit JCollection(JType type) noexcept : JToken(type) {}

    // The owning pointer of this container, as the derived class `T`.
    template <class T>
    std::shared_ptr<T> Self() const {
        return std::static_pointer_cast<T>(
            std::const_pointer_cast<JCollection>(shared_from_this()));
    }

    // Moves out the children that are containers owned by this collection
    // alone (and, when dropping in bulk, the scalars needing their own
    // release) and drops all others, in one pass; the destructors hand the
    // tokens moved out to DestroyNested.
    virtual void ReleaseNested(std::vector<JTokenPtr>& out) noexcept = 0;
    static bool IsSoleContainer(const JTokenPtr& token) noexcept {
        return token && (token->IsObject() || token->IsArray()) && token.use_count() == 1;
    }
    // Frees the tokens in `pending`, and the containers nested in them, one
    // after another instead of by nested destructor calls.
    static void DestroyNested(std::vector<JTokenPtr>& pending) noexcept;

    // Called by every accessor that gives out a child (or a reference to
    // one), and by every change of the children.
    void Expose() const noexcept { exposed_.store(true, std::memory_order_relaxed); }
    void Modified() noexcept { bulkArena_ = nullptr; }

    // Whether the children may be dropped in bulk. Child `index` must then
    // still be released on its own when ReleasedAlone(index) is true.
    bool DropsInBulk() const noexcept {
        return bulkArena_ != nullptr && !exposed_.load(std::memory_order_relaxed);
    }
    bool ReleasedAlone(std::size_t index) const noexcept {
        return index < 64 && ((ownRelease_ >> index) & 1) != 0;
    }
    // Forgets `child` without touching its block; FinishBulkDrop returns
    // the arena references of all blocks forgotten.
    static void Drop(JTokenPtr& child) noexcept { ::new (static_cast<void*>(&child)) JTokenPtr(); }
    void FinishBulkDrop() noexcept;

private:
    friend class TreeBuilder;

    // Set by the tree builder: the arena of the children; for at most 64
    // children, which of them need their own release; the number of blocks
    // in the other children's trees; and whether this container, with
    // everything below it, may itself be forgotten by its parent.
    TokenArena* bulkArena_ = nullptr;
    std::uint64_t ownRelease_ = 0;
    std::size_t droppedBlocks_ = 0;
    bool droppable_ = false;
    mutable std::atomic<bool> exposed_{false};
};

}  // namespace VelaPlugin::Data::Json
