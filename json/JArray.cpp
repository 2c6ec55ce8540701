/*
 * Holds a JSON array's items in a vector, storing a JNull wherever a null pointer is passed in.
 * The changing methods settle a bad index or a missing item first, then call Modified(), and only
 * then touch `items_`, so a refused call leaves the array as it was. Methods that hand items out
 * call Expose() before reading them. Access by name turns the name into an index and continues in
 * the int versions.
 */
#include "json/JArray.h"

#include <algorithm>
#include <stdexcept>

#include "json/JIndexOutOfRangeException.h"
#include "json/JNull.h"
#include "json/NumberText.h"

namespace VelaPlugin::Data::Json {

JArray::~JArray() {
    // Nested containers are moved to one list first; left to the vector's own destructor, each
    // level of nesting would add another level of destructor calls.
    std::vector<JTokenPtr> pending;
    ReleaseNested(pending);
    DestroyNested(pending);
}

void JArray::ReleaseNested(std::vector<JTokenPtr>& out) noexcept {
    if (DropsInBulk()) {
        // Children needing their own release go out last first, so that
        // the walk meets them in the order they were built.
        for (std::size_t i = items_.size(); i-- > 0;) {
            JTokenPtr& item = items_[i];
            if (ReleasedAlone(i)) {
                out.push_back(std::move(item));
            } else {
                Drop(item);
            }
        }
        FinishBulkDrop();
        return;
    }
    for (JTokenPtr& item : items_) {
        // Items passing the test move to the caller's list still alive; for the rest only this
        // array's reference is given up. Either way a null pointer stays behind in `items_`, so
        // the array must not be read afterwards.
        if (IsSoleContainer(item)) {
            out.push_back(std::move(item));
        } else {
            item.reset();
        }
    }
}

std::size_t JArray::CheckedPosition(int index) const {
    // With 3 items, 0 to 2 pass while -1 and 3 throw. The sign is tested before the cast, which
    // would turn -1 into a huge position.
    if (index < 0 || index >= Count()) throw JIndexOutOfRangeException(index, Count(), Name());
    return static_cast<std::size_t>(index);
}

JTokenPtr JArray::operator[](int index) const {
    Expose();
    return items_[CheckedPosition(index)];
}

void JArray::Set(int index, JTokenPtr value) {
    const std::size_t position = CheckedPosition(index);
    Modified();
    items_[position] = value ? std::move(value) : std::make_shared<JNull>();
}

JTokenPtr JArray::operator[](std::string_view name) const {
    std::int32_t index = 0;
    // The name "2" reads item 2; a name that is no 32-bit integer ends in ThrowInvalidType.
    if (!NumberText::TryParseInt32(name, index)) ThrowInvalidType("Get[string]");
    return (*this)[index];
}

void JArray::Set(std::string_view name, JTokenPtr value) {
    std::int32_t index = 0;
    if (!NumberText::TryParseInt32(name, index)) ThrowInvalidType("Set[string]");
    Set(index, std::move(value));
}

void JArray::Add(JTokenPtr item) {
    Modified();
    OnHeap(items_, 1);
    items_.push_back(item ? std::move(item) : std::make_shared<JNull>());
}

void JArray::Insert(int index, JTokenPtr item) {
    // Unlike in Set, index == Count() is allowed here and appends.
    if (index < 0 || index > Count()) throw std::out_of_range("JArray::Insert: index out of range");
    Modified();
    OnHeap(items_, 1);
    items_.insert(items_.begin() + index, item ? std::move(item) : std::make_shared<JNull>());
}

int JArray::IndexOf(const JTokenPtr& item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The first match wins, so Remove takes out just one of several equal items.
        if (AreEqual(items_[i], item)) return static_cast<int>(i);
    }
    return -1;
}

bool JArray::Remove(const JTokenPtr& item) {
    const int at = IndexOf(item);
    if (at < 0) return false;
    Modified();
    items_.erase(items_.begin() + at);
    return true;
}

void JArray::RemoveAt(int index) {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("JArray::RemoveAt: index out of range");
    }
    Modified();
    items_.erase(items_.begin() + index);
}

void JArray::CopyTo(std::span<JTokenPtr> array, int start) const {
    // start is held to array.size() before the subtraction, which is unsigned and would wrap. With
    // 5 places and start 3, 2 are left, so 3 items throw.
    if (start < 0 || static_cast<std::size_t>(start) > array.size() ||
        array.size() - static_cast<std::size_t>(start) < items_.size()) {
        throw std::out_of_range("JArray::CopyTo: destination too small");
    }
    Expose();
    std::copy(items_.begin(), items_.end(), array.begin() + start);
}

JArrayPtr JArray::Parse(std::string_view text) {
    JTokenPtr token = JToken::Parse(text);
    // Text that parses to another kind of token gives nullptr, while an exception from
    // JToken::Parse passes through to the caller.
    return token && token->IsArray() ? std::static_pointer_cast<JArray>(token) : nullptr;
}

JArrayPtr JArray::Parse(const char* text) {
    JTokenPtr token = JToken::Parse(text);
    return token && token->IsArray() ? std::static_pointer_cast<JArray>(token) : nullptr;
}

JArrayPtr JArray::OptParse(std::string_view text) {
    // Each call makes its own empty default, so changing the result affects no other caller.
    return OptParse(text, std::make_shared<JArray>());
}

JArrayPtr JArray::OptParse(const char* text) {
    return OptParse(text, std::make_shared<JArray>());
}

JArrayPtr JArray::OptParse(std::string_view text, JArrayPtr def) {
    JArrayPtr array;
    try {
        array = Parse(text);
    } catch (const std::exception&) {
        return def;
    }
    // Text that parses but is no array gets the same default as text that throws.
    return array ? array : def;
}

JArrayPtr JArray::OptParse(const char* text, JArrayPtr def) {
    // Null must be caught before the string_view is built, since that reads the characters to find
    // the length.
    if (text == nullptr) return def;
    return OptParse(std::string_view(text), std::move(def));
}

}  // namespace VelaPlugin::Data::Json
