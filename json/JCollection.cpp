/*
 * Looks up dotted paths, writes a container tree as JSON text and frees one, all in loops rather
 * than by recursion. ToString runs Write on a fresh writer; Write keeps a stack of open containers
 * and lets scalars write themselves. For destruction, DestroyNested works through a list of
 * pending tokens and calls ReleaseNested on each container, which feeds further tokens into the
 * same list, while FinishBulkDrop returns the arena references of children forgotten without a
 * visit.
 */
#include "json/JCollection.h"

#include <functional>
#include <memory>

#include "json/JArray.h"
#include "json/JNone.h"
#include "json/JObject.h"
#include "json/JsonWriter.h"
#include "json/TokenArena.h"

namespace VelaPlugin::Data::Json {

// The node pointer borrows from current, which keeps a newly made token alive until the next
// lookup has finished. For "a.b" the segments are "a" and "b"; an empty path or a trailing dot
// looks up an empty name.
JTokenPtr JCollection::Get(std::string_view path) const {
    const JToken* node = this;
    JTokenPtr current;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        const std::string_view segment = path.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!node->IsObject() && !node->IsArray()) return std::make_shared<JNone>(segment);
        current = (*node)[segment];
        node = current.get();
        if (dot == std::string_view::npos) return current;
        start = dot + 1;
    }
}

std::string JCollection::ToString() const {
    JsonWriter writer;
    Write(writer);
    return std::move(writer).ToString();
}

// Hashes the address, to agree with Equals, which compares by identity.
std::size_t JCollection::HashCode() const {
    return std::hash<const void*>{}(this);
}

void JCollection::Write(JsonWriter& writer) const {
    // Open containers with the position of their next child.
    struct Frame {
        const JCollection* collection;
        std::size_t next;
        std::size_t count;
        bool isObject;
    };
    // Child is used rather than ChildAt, because JArray::ChildAt calls Expose and writing a tree
    // would then rule out its bulk drop.
    const auto childOf = [](const Frame& frame, std::size_t index) -> const JToken* {
        return frame.isObject ? static_cast<const JObject*>(frame.collection)->Child(index)
                              : static_cast<const JArray*>(frame.collection)->Child(index);
    };
    // The walk is bound by fetching tokens: they are asked for a few
    // children ahead of the one being written.
    constexpr std::size_t kAhead = 3;
    const auto prefetch = [](const JToken* token) {
#if defined(__GNUC__)
        __builtin_prefetch(token);
        __builtin_prefetch(reinterpret_cast<const char*>(token) + 64);
#else
        static_cast<void>(token);
#endif
    };

    std::vector<Frame> open;
    const auto enter = [&](const JCollection& collection) {
        const bool isObject = collection.IsObject();
        if (isObject) {
            writer.WriteObjectStart();
        } else {
            writer.WriteArrayStart();
        }
        const Frame frame{&collection, 0, static_cast<std::size_t>(collection.Count()), isObject};
        // Fetches children 0 to 2 here; the loop below then fetches child 3 while it writes child
        // 0.
        for (std::size_t i = 0; i < kAhead && i < frame.count; ++i) {
            prefetch(childOf(frame, i));
        }
        open.push_back(frame);
    };

    enter(*this);
    // Below the validated opening bracket every step of the walk stands
    // where the grammar allows it, so the checks are left out until the
    // walk ends.
    struct ValidationPause {
        // The destructor restores the writer's former setting even when a write throws.
        JsonWriter& writer;
        bool validate;
        ~ValidationPause() { writer.SetValidate(validate); }
    } pause{writer, writer.Validate()};
    writer.SetValidate(false);
    while (!open.empty()) {
        Frame& frame = open.back();
        if (frame.next == frame.count) {
            if (frame.isObject) {
                writer.WriteObjectEnd();
            } else {
                writer.WriteArrayEnd();
            }
            open.pop_back();
            continue;
        }
        // Advanced before the child is handled, because enter pushes onto open and may move the
        // frame this reference names.
        const std::size_t index = frame.next++;
        if (index + kAhead < frame.count) prefetch(childOf(frame, index + kAhead));
        const JToken* child = childOf(frame, index);
        if (frame.isObject) {
            const auto& name = child->Name();
            writer.WritePropertyName(name ? std::string_view(*name) : std::string_view());
        }
        if (child->IsObject() || child->IsArray()) {
            enter(static_cast<const JCollection&>(*child));
        } else {
            child->Write(writer);
        }
    }
}

// Must run at most once, while bulkArena_ is set: the pointer is cleared but droppedBlocks_ keeps
// its value.
void JCollection::FinishBulkDrop() noexcept {
    TokenArena* const arena = bulkArena_;
    bulkArena_ = nullptr;
    if (droppedBlocks_ != 0) arena->Release(droppedBlocks_);
}

// Entries must not be null. Moving a container's nested containers into pending before token goes
// out of scope leaves its destructor none to recurse into.
void JCollection::DestroyNested(std::vector<JTokenPtr>& pending) noexcept {
    while (!pending.empty()) {
        JTokenPtr token = std::move(pending.back());
        pending.pop_back();
#if defined(__GNUC__)
        // The walk waits on loading each token and its child list: tokens
        // are asked for some way ahead, the lists of those nearer once
        // their tokens are in.
        constexpr std::size_t kTokenAhead = 8;
        constexpr std::size_t kListAhead = 4;
        const std::size_t left = pending.size();
        if (left >= kTokenAhead) __builtin_prefetch(pending[left - kTokenAhead].get());
        if (left >= kListAhead) {
            const JToken* next = pending[left - kListAhead].get();
            if (next->IsObject()) {
                __builtin_prefetch(static_cast<const JObject*>(next)->members_.data());
            } else if (next->IsArray()) {
                __builtin_prefetch(static_cast<const JArray*>(next)->items_.data());
            }
        }
#endif
        if (token->IsObject() || token->IsArray()) {
            static_cast<JCollection&>(*token).ReleaseNested(pending);
        }
    }
}

}  // namespace VelaPlugin::Data::Json
