/*
 * Keeps an object's members in one insertion-ordered list and finds them by name, scanning the
 * list while it is small and probing a hash index once it outgrows kLinearLimit. The index holds
 * list positions, so a step that shifts or removes members has to rebuild or drop it. Public
 * changes call Modified before they touch the list. The static parse helpers run JToken's parser
 * and narrow its result to an object.
 */
#include "json/JObject.h"

#include <functional>
#include <memory>
#include <string>

#include "json/JNone.h"
#include "json/JNull.h"

namespace VelaPlugin::Data::Json {

// Child containers move into a local list first; left to the destructor of members_, nested
// objects would be destroyed one call deeper per level.
JObject::~JObject() {
    std::vector<JTokenPtr> pending;
    ReleaseNested(pending);
    DestroyNested(pending);
}

void JObject::ReleaseNested(std::vector<JTokenPtr>& out) noexcept {
    if (DropsInBulk()) {
        // Children needing their own release go out last first, so that
        // the walk meets them in the order they were built.
        for (std::size_t i = members_.size(); i-- > 0;) {
            JTokenPtr& value = members_[i].value;
            if (ReleasedAlone(i)) {
                out.push_back(std::move(value));
            } else {
                Drop(value);
            }
        }
        FinishBulkDrop();
        return;
    }
    // Each entry keeps its key but is left with a null token, so the object must not be read
    // afterwards.
    for (Member& member : members_) {
        if (IsSoleContainer(member.value)) {
            out.push_back(std::move(member.value));
        } else {
            member.value.reset();
        }
    }
}

std::size_t JObject::HashKey(std::string_view key) noexcept {
    return std::hash<std::string_view>{}(key);
}

// Returns a position in members_, or -1. The hash matters only when an index exists, which is why
// callers pass 0 without one.
std::ptrdiff_t JObject::Find(std::string_view key, std::size_t hash) const noexcept {
    if (!index_) {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (SameKey(members_[i].key, key)) return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
    const std::vector<std::uint32_t>& index = *index_;
    const std::size_t mask = index.size() - 1;
    // Linear probing with wrap-around: with 32 slots the mask is 31, so a probe at slot 31
    // continues at slot 0. At least half the slots stay empty, so a search for a missing key ends.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = index[slot];
        if (entry == 0) return -1;
        if (SameKey(members_[entry - 1].key, key)) return static_cast<std::ptrdiff_t>(entry - 1);
    }
}

// Needs an existing index with a free slot and a key not yet indexed, since keys are not compared
// here.
void JObject::IndexInsert(std::size_t position, std::size_t hash) noexcept {
    std::vector<std::uint32_t>& index = *index_;
    const std::size_t mask = index.size() - 1;
    std::size_t slot = hash & mask;
    while (index[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    index[slot] = static_cast<std::uint32_t>(position + 1);
}

void JObject::RebuildIndex() {
    if (members_.size() <= kLinearLimit) {
        index_.reset();
        return;
    }
    // A power of two lets size - 1 serve as the bit mask. Nine members need 18 slots, so 16
    // doubles to 32.
    std::size_t capacity = 16;
    while (capacity < members_.size() * 2) {
        capacity *= 2;
    }
    if (!index_) index_ = std::make_unique<std::vector<std::uint32_t>>();
    index_->assign(capacity, 0);
    for (std::size_t i = 0; i < members_.size(); ++i) {
        IndexInsert(i, HashKey(members_[i].key));
    }
}

// Index 3 reads the member named "3", not the fourth member; ChildAt is the access by position.
JTokenPtr JObject::operator[](int index) const {
    return (*this)[std::to_string(index)];
}

void JObject::Set(int index, JTokenPtr value) {
    Set(std::to_string(index), std::move(value));
}

JTokenPtr JObject::operator[](std::string_view name) const {
    const std::ptrdiff_t at = Find(name, index_ ? HashKey(name) : 0);
    if (at < 0) return std::make_shared<JNone>(name);
    Expose();
    return members_[static_cast<std::size_t>(at)].value;
}

void JObject::Set(std::string_view name, JTokenPtr value) {
    if (!value) value = std::make_shared<JNull>();
    Modified();
    OnHeap(members_, 1);
    SetInPlace(name, std::move(value));
}

// The value must not be null, as it is named before it is stored; Set has already replaced null
// with a JNull.
void JObject::SetInPlace(std::string_view name, JTokenPtr value) {
    value->SetName(name);
    const std::size_t hash = index_ ? HashKey(name) : 0;
    const std::ptrdiff_t at = Find(name, hash);
    if (at >= 0) {
        // Key and position stay as they were, so the index remains valid.
        members_[static_cast<std::size_t>(at)].value = std::move(value);
        return;
    }
    members_.emplace_back(name, std::move(value));
    if (!index_) {
        // The ninth member creates the index. With 32 slots, the seventeenth makes 34 > 32 and the
        // rebuild below grows it to 64.
        if (members_.size() > kLinearLimit) RebuildIndex();
    } else if (members_.size() * 2 > index_->size()) {
        RebuildIndex();
    } else {
        IndexInsert(members_.size() - 1, hash);
    }
}

bool JObject::Remove(std::string_view name) {
    const std::ptrdiff_t at = Find(name, index_ ? HashKey(name) : 0);
    if (at < 0) return false;
    Modified();
    members_.erase(members_.begin() + at);
    // Erasing moves later members down by one, which makes their indexed positions stale. Going
    // from nine members to eight drops the index.
    if (index_) RebuildIndex();
    return true;
}

void JObject::Clear() noexcept {
    Modified();
    members_.clear();
    index_.reset();
}

std::vector<std::string> JObject::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(members_.size());
    for (const Member& member : members_) {
        keys.push_back(member.key);
    }
    return keys;
}

JObjectPtr JObject::Parse(std::string_view text) {
    JTokenPtr token = JToken::Parse(text);
    return token && token->IsObject() ? std::static_pointer_cast<JObject>(token) : nullptr;
}

JObjectPtr JObject::Parse(const char* text) {
    JTokenPtr token = JToken::Parse(text);
    return token && token->IsObject() ? std::static_pointer_cast<JObject>(token) : nullptr;
}

JObjectPtr JObject::OptParse(std::string_view text) {
    return OptParse(text, std::make_shared<JObject>());
}

JObjectPtr JObject::OptParse(const char* text) {
    return OptParse(text, std::make_shared<JObject>());
}

JObjectPtr JObject::OptParse(std::string_view text, JObjectPtr def) {
    JObjectPtr object;
    try {
        object = Parse(text);
    } catch (const std::exception&) {
        return def;
    }
    // Text that parses to something else, such as [1], or holds no token also gives the default.
    return object ? object : def;
}

JObjectPtr JObject::OptParse(const char* text, JObjectPtr def) {
    if (text == nullptr) return def;
    return OptParse(std::string_view(text), std::move(def));
}

}  // namespace VelaPlugin::Data::Json
