#include "json/TreeBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "json/JArray.h"
#include "json/JBool.h"
#include "json/JDouble.h"
#include "json/JFloat.h"
#include "json/JInt.h"
#include "json/JLong.h"
#include "json/JNull.h"
#include "json/JObject.h"
#include "json/JString.h"
#include "json/JsonException.h"
#include "json/JsonReader.h"
#include "json/TokenArena.h"

namespace VelaPlugin::Data::Json {

namespace {

// Ends the arena's building phase however the build ends.
class ArenaScope {
public:
    explicit ArenaScope(std::size_t textBytes) : arena_(TokenArena::Create(textBytes)) {}
    ~ArenaScope() { arena_->Finish(); }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

    template <class T, class... Args>
    std::shared_ptr<T> Make(Args&&... args) const {
        return std::allocate_shared<T>(TokenArenaAllocator<T>(arena_), std::forward<Args>(args)...);
    }

private:
    TokenArena* arena_;
};

// The token for the reader's current value token (containers empty); null
// for tokens that are no values.
JTokenPtr NewToken(const JsonReader& reader, const ArenaScope& arena) {
    const JsonReaderValue& value = reader.Value();
    switch (reader.Token()) {
        case JsonToken::ObjectStart:
            return arena.Make<JObject>();
        case JsonToken::ArrayStart:
            return arena.Make<JArray>();
        case JsonToken::Int:
            return arena.Make<JInt>(std::get<std::int32_t>(value));
        case JsonToken::Long:
            if (const auto* unsignedValue = std::get_if<std::uint64_t>(&value)) {
                throw JsonException("Number " + std::to_string(*unsignedValue) +
                                    " is out of Int64 range");
            }
            return arena.Make<JLong>(std::get<std::int64_t>(value));
        case JsonToken::Float:
            return arena.Make<JFloat>(std::get<float>(value));
        case JsonToken::Double:
            return arena.Make<JDouble>(std::get<double>(value));
        case JsonToken::String:
            return arena.Make<JString>(std::get<std::string_view>(value));
        case JsonToken::Boolean:
            return arena.Make<JBool>(std::get<bool>(value));
        case JsonToken::Null:
            return arena.Make<JNull>();
        default:
            return nullptr;
    }
}

}  // namespace

JTokenPtr TreeBuilder::Build(JsonReader& reader, std::size_t textBytes) {
    const ArenaScope arena(textBytes);
    JTokenPtr root = NewToken(reader, arena);
    if (!root || !(root->IsObject() || root->IsArray())) return root;

    // A child waiting for its container to close, with its member name as
    // a slice of `names`.
    struct Child {
        JTokenPtr token;
        std::uint32_t nameStart;
        std::uint32_t nameLength;
    };
    // An open container and where its children and names begin.
    struct Open {
        JToken* container;
        std::size_t firstChild;
        std::size_t firstName;
    };
    std::vector<Child> children;
    std::vector<Open> open;
    std::string names;
    std::uint32_t nameStart = 0;
    std::uint32_t nameLength = 0;
    children.reserve(64);
    open.push_back({root.get(), 0, 0});

    while (!open.empty()) {
        if (!reader.Read()) throw JsonException("Input doesn't evaluate to proper JSON text");
        const JsonToken token = reader.Token();
        if (token == JsonToken::PropertyName) {
            const std::string_view name = std::get<std::string_view>(reader.Value());
            nameStart = static_cast<std::uint32_t>(names.size());
            nameLength = static_cast<std::uint32_t>(name.size());
            names += name;
            continue;
        }
        if (token == JsonToken::ObjectEnd || token == JsonToken::ArrayEnd) {
            const Open closing = open.back();
            open.pop_back();
            const auto first = children.begin() + static_cast<std::ptrdiff_t>(closing.firstChild);
            if (token == JsonToken::ObjectEnd) {
                auto& object = static_cast<JObject&>(*closing.container);
                object.members_.reserve(static_cast<std::size_t>(children.end() - first));
                for (auto child = first; child != children.end(); ++child) {
                    object.Set(std::string_view(names).substr(child->nameStart, child->nameLength),
                               std::move(child->token));
                }
                names.resize(closing.firstName);
            } else {
                auto& array = static_cast<JArray&>(*closing.container);
                array.items_.reserve(static_cast<std::size_t>(children.end() - first));
                for (auto child = first; child != children.end(); ++child) {
                    array.items_.push_back(std::move(child->token));
                }
            }
            children.erase(first, children.end());
            continue;
        }
        JTokenPtr value = NewToken(reader, arena);
        JToken* const nested = value->IsObject() || value->IsArray() ? value.get() : nullptr;
        children.push_back({std::move(value), nameStart, nameLength});
        if (nested != nullptr) open.push_back({nested, children.size(), names.size()});
    }
    return root;
}

}  // namespace VelaPlugin::Data::Json
