/*
 * Builds a token tree from JSON, either from a reader's tokens or straight from the lexer. Build
 * throws when the input ends early, while TryBuild answers false for text it does not take. Both
 * hand values to Filling, which keeps the children of the open containers on one stack and moves
 * them into their container when it closes. Tokens and child lists come from one arena per build,
 * whose building phase must outlast the filling. Closing also records which children can be
 * dropped in bulk, working from the innermost container outwards.
 */
#include "json/TreeBuilder.h"

#include <cstdint>
#include <limits>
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
#include "json/Lexer.h"
#include "json/ParserToken.h"
#include "json/TokenArena.h"

namespace VelaPlugin::Data::Json {

namespace {

// Ends the arena's building phase however the build ends.
class ArenaScope {
public:
    // Declared before the root and the Filling, so it is destroyed after them. Blocks still alive
    // at that point keep the arena; with none left, Finish frees it.
    explicit ArenaScope(std::size_t textBytes) : arena_(TokenArena::Create(textBytes)) {}
    ~ArenaScope() { arena_->Finish(); }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

    TokenArena* Arena() const noexcept { return arena_; }

    template <class T, class... Args>
    std::shared_ptr<T> Make(Args&&... args) const {
        // Token and control block share one arena block. The allocator copy kept with them gives
        // the block's reference back when the block is deallocated.
        return std::allocate_shared<T>(TokenArenaAllocator<T>(arena_), std::forward<Args>(args)...);
    }

private:
    TokenArena* arena_;
};

// The token for a value token (containers empty); null for tokens that are
// no values.
JTokenPtr NewToken(JsonToken token, const JsonReaderValue& value, const ArenaScope& arena) {
    switch (token) {
        case JsonToken::ObjectStart: return arena.Make<JObject>();
        case JsonToken::ArrayStart: return arena.Make<JArray>();
        case JsonToken::Int: return arena.Make<JInt>(std::get<std::int32_t>(value));
        case JsonToken::Long:
            // The value may hold an unsigned integer although the token says Long. std::get would
            // then throw std::bad_variant_access, which TryBuild does not catch, so this case gets
            // a JsonException.
            if (const auto* unsignedValue = std::get_if<std::uint64_t>(&value)) {
                throw JsonException("Number " + std::to_string(*unsignedValue) +
                                    " is out of Int64 range");
            }
            return arena.Make<JLong>(std::get<std::int64_t>(value));
        case JsonToken::Float: return arena.Make<JFloat>(std::get<float>(value));
        case JsonToken::Double: return arena.Make<JDouble>(std::get<double>(value));
        case JsonToken::String: return arena.Make<JString>(std::get<std::string_view>(value));
        case JsonToken::Boolean: return arena.Make<JBool>(std::get<bool>(value));
        case JsonToken::Null: return arena.Make<JNull>();
        default: return nullptr;
    }
}

JTokenPtr NewToken(const JsonReader& reader, const ArenaScope& arena) {
    return NewToken(reader.Token(), reader.Value(), arena);
}

// Compile-time constants, so that they can serve as case labels for the lexer's plain integer
// symbols.
constexpr std::int32_t kCharSeq = Symbol(ParserToken::CharSeq);
constexpr std::int32_t kNumber = Symbol(ParserToken::Number);
constexpr std::int32_t kTrue = Symbol(ParserToken::True);
constexpr std::int32_t kFalse = Symbol(ParserToken::False);
constexpr std::int32_t kNull = Symbol(ParserToken::Null);

// A scalar token from the lexer's current token; null when it is none.
JTokenPtr NewScalar(const Lexer& lexer, const ArenaScope& arena) {
    switch (lexer.Token()) {
        case kCharSeq: return arena.Make<JString>(lexer.StringValue());
        case kNumber: {
            std::int64_t integer = 0;
            float single = 0;
            bool isInteger = false;
            // When QuickNumber succeeds its result is used directly, and integers take the
            // narrowest type: 2147483647 becomes a JInt, 2147483648 a JLong.
            if (lexer.QuickNumber(integer, single, isInteger)) {
                if (!isInteger) return arena.Make<JFloat>(single);
                if (integer >= std::numeric_limits<std::int32_t>::min() &&
                    integer <= std::numeric_limits<std::int32_t>::max()) {
                    return arena.Make<JInt>(static_cast<std::int32_t>(integer));
                }
                return arena.Make<JLong>(integer);
            }
            JsonReaderValue value;
            // Otherwise the number is typed from its literal and NewToken picks the class. The
            // exception NewToken throws for an unsigned value makes TryBuild return false.
            const JsonToken token =
                JsonReader::TypeNumber(lexer.NumberLiteral(), lexer.NumberIsIntegral(), value);
            return NewToken(token, value, arena);
        }
        case kTrue: return arena.Make<JBool>(true);
        case kFalse: return arena.Make<JBool>(false);
        case kNull: return arena.Make<JNull>();
        default: return nullptr;
    }
}

}  // namespace

// The longest string kept inside the string object itself.
const std::size_t kInlineString = std::string().capacity();

// The containers being filled: children wait on one stack until their
// container closes, with their member names as slices of one string.
// Each closed container learns which of its children it may drop in bulk.
class TreeBuilder::Filling {
public:
    // The root is held as a bare pointer, so the caller must keep it alive while filling. It is
    // the first open container and has no entry of its own in children_.
    Filling(JToken* root, TokenArena* arena) : arena_(arena) {
        children_.reserve(64);
        inObject_ = root->IsObject();
        open_.push_back({root, 0, 0, inObject_});
    }
    bool Done() const noexcept { return open_.empty(); }
    bool InObject() const noexcept { return inObject_; }

    void Name(std::string_view name) {
        // Offsets are kept instead of views because names_ may reallocate as it grows. They stay
        // set until the next call, so a child of an array can carry an old name, which is ignored.
        nameStart_ = static_cast<std::uint32_t>(names_.size());
        nameLength_ = static_cast<std::uint32_t>(name.size());
        names_ += name;
    }
    // Adds a child of the innermost container; a container becomes the
    // innermost one.
    void Add(JTokenPtr value) {
        // Taken before the shared pointer is moved away; the token itself stays where it is, owned
        // by its entry in children_.
        JToken* const nested = value->IsObject() || value->IsArray() ? value.get() : nullptr;
        // Scalars whose name or text lies outside the token are released
        // on their own; so are containers, unless they turn out droppable
        // when they close.
        const bool ownRelease =
            nested != nullptr || (InObject() && nameLength_ > kInlineString) ||
            (value->IsString() && static_cast<const JString&>(*value).value_ &&
             static_cast<const JString&>(*value).value_->size() > kInlineString);
        children_.push_back(
            {std::move(value), nameStart_, nameLength_, ownRelease, nested != nullptr});
        if (nested != nullptr) {
            inObject_ = nested->IsObject();
            // Recorded after the push and after the container's own name, so both belong to the
            // parent. For {"a":{"b":1}} the inner object starts at child 1 and name offset 1;
            // closing it cuts names_ from "ab" back to "a".
            open_.push_back({nested, children_.size(), names_.size(), inObject_});
        }
    }
    // Closes the innermost container, storing its children.
    void Close() {
        // A copy, because pop_back destroys the entry.
        const Open closing = open_.back();
        open_.pop_back();
        inObject_ = !open_.empty() && open_.back().isObject;
        const auto first = children_.begin() + static_cast<std::ptrdiff_t>(closing.firstChild);
        const auto count = static_cast<std::size_t>(children_.end() - first);
        const bool isObject = closing.isObject;
        // Bit i is set when child i, for i below 64, has to be released on its own.
        std::uint64_t ownRelease = 0;
        std::size_t droppedBlocks = 0;
        bool bulk = true;
        for (std::size_t i = 0; i < count; ++i) {
            const Child& child = first[static_cast<std::ptrdiff_t>(i)];
            bool own = child.ownRelease;
            std::size_t blocks = 1;
            if (child.container) {
                const auto& nested = static_cast<const JCollection&>(*child.token);
                // A nested container is closed by now, so its real answer replaces the provisional
                // true from Add. Its blocks add up: in [[1,2],3] the inner array reports 2, and
                // the outer one counts 1 + 2 + 1 = 4.
                own = !nested.droppable_ || (isObject && child.nameLength > kInlineString);
                blocks += nested.droppedBlocks_;
            }
            if (!own) {
                droppedBlocks += blocks;
                continue;
            }
            // The mask has 64 bits. A later child that needs its own release cannot be marked,
            // which rules out bulk dropping for the whole container. An array of 100 integers
            // still qualifies.
            if (i < 64) {
                ownRelease |= std::uint64_t{1} << i;
            } else {
                bulk = false;
            }
        }
        auto& collection = static_cast<JCollection&>(*closing.container);
        bool indexed = false;
        if (isObject) {
            auto& object = static_cast<JObject&>(*closing.container);
            object.members_ = JObject::Members(StorageAllocator<JObject::Member>(arena_));
            // Reserving the full count takes the storage in one piece. Arena storage is not given
            // back, so growing step by step would leave the outgrown pieces behind.
            object.members_.reserve(count);
            const std::string_view names(names_);
            // The count is tested first, because RepeatsName compares names pairwise and would be
            // slow for large objects.
            if (count <= JObject::kLinearLimit && !RepeatsName(names, first, count)) {
                // A small object without repeated names takes its members
                // as they come: no search per member.
                for (auto child = first; child != children_.end(); ++child) {
                    const std::string_view name = names.substr(child->nameStart, child->nameLength);
                    child->token->SetName(name);
                    object.members_.emplace_back(name, std::move(child->token));
                }
            } else {
                for (auto child = first; child != children_.end(); ++child) {
                    object.SetInPlace(names.substr(child->nameStart, child->nameLength),
                                      std::move(child->token));
                }
            }
            // Removes this object's names and leaves those of the enclosing ones; the view above
            // must not be used after this. Arrays need no such cut, since objects nested in them
            // have already removed their own names.
            names_.resize(closing.firstName);
            // A repeated name moved the members away from the children; a
            // hash index lies outside the arena.
            if (object.members_.size() != count) bulk = false;
            indexed = object.index_ != nullptr;
        } else {
            auto& array = static_cast<JArray&>(*closing.container);
            // Move assignment carries the allocator along, so the list draws on the arena from
            // here on.
            array.items_ = std::vector<JTokenPtr, StorageAllocator<JTokenPtr>>(
                StorageAllocator<JTokenPtr>(arena_));
            array.items_.reserve(count);
            for (auto child = first; child != children_.end(); ++child) {
                array.items_.push_back(std::move(child->token));
            }
        }
        // These entries hold moved-from pointers by now. A nested container's own entry lies just
        // before them and stays for its parent.
        children_.erase(first, children_.end());
        collection.bulkArena_ = bulk ? arena_ : nullptr;
        collection.ownRelease_ = ownRelease;
        collection.droppedBlocks_ = droppedBlocks;
        // An indexed object can still drop its children in bulk, but its parent must release it on
        // its own because of the index. An empty array ends up droppable.
        collection.droppable_ = bulk && ownRelease == 0 && !indexed;
    }

private:
    struct Child {
        JTokenPtr token;
        std::uint32_t nameStart;
        std::uint32_t nameLength;
        bool ownRelease;
        bool container;
    };
    // Whether two of the `count` children from `first` share a name.
    template <class It>
    static bool RepeatsName(std::string_view names, It first, std::size_t count) noexcept {
        // Needs at most n(n-1)/2 comparisons, 6 for four names. Lengths are compared first, so
        // names of different length cost no text comparison.
        for (std::size_t i = 1; i < count; ++i) {
            const Child& later = first[static_cast<std::ptrdiff_t>(i)];
            const std::string_view name = names.substr(later.nameStart, later.nameLength);
            for (std::size_t j = 0; j < i; ++j) {
                const Child& earlier = first[static_cast<std::ptrdiff_t>(j)];
                if (earlier.nameLength == later.nameLength &&
                    names.substr(earlier.nameStart, earlier.nameLength) == name) {
                    return true;
                }
            }
        }
        return false;
    }
    // An open container and where its children and names begin.
    struct Open {
        JToken* container;
        // While this container is innermost, all entries of children_ from this index to the end
        // are its children.
        std::size_t firstChild;
        std::size_t firstName;
        bool isObject;
    };
    // One stack for all open containers: after reading [1,[2,3 it holds 1, the inner array, 2 and
    // 3, and the inner array's children start at index 2.
    std::vector<Child> children_;
    std::vector<Open> open_;
    // Whether the innermost open container is an object.
    bool inObject_ = false;
    TokenArena* arena_;
    std::string names_;
    std::uint32_t nameStart_ = 0;
    std::uint32_t nameLength_ = 0;
};

JTokenPtr TreeBuilder::Build(JsonReader& reader, std::size_t textBytes) {
    const ArenaScope arena(textBytes);
    // The reader must already stand on the first token of the value, as Read is first called in
    // the loop below.
    JTokenPtr root = NewToken(reader, arena);
    // A scalar is a whole tree by itself; null tells the caller that the token is no value.
    if (!root || !(root->IsObject() || root->IsArray())) return root;

    Filling filling(root.get(), arena.Arena());
    while (!filling.Done()) {
        // At least one container is still open here, so running out of tokens means an incomplete
        // text.
        if (!reader.Read()) throw JsonException("Input doesn't evaluate to proper JSON text");
        const JsonToken token = reader.Token();
        if (token == JsonToken::PropertyName) {
            filling.Name(std::get<std::string_view>(reader.Value()));
        } else if (token == JsonToken::ObjectEnd || token == JsonToken::ArrayEnd) {
            filling.Close();
        } else {
            filling.Add(NewToken(reader, arena));
        }
    }
    return root;
}

bool TreeBuilder::TryBuild(std::string_view text, JTokenPtr& result) {
    // The grammar is followed by where the code stands: one turn of the
    // outer loop reads a member or element (or the end of a container just
    // opened), the inner loop the commas and closing brackets after it.
    try {
        Lexer lexer(text);
        if (!lexer.NextToken()) return false;
        // Top-level scalars are not taken: the answer is false and result keeps its value.
        if (lexer.Token() != '{' && lexer.Token() != '[') return false;
        const ArenaScope arena(text.size());
        JTokenPtr root;
        if (lexer.Token() == '{') {
            root = arena.Make<JObject>();
        } else {
            root = arena.Make<JArray>();
        }
        Filling filling(root.get(), arena.Arena());
        bool opened = true;
        for (;;) {
            if (!lexer.NextToken()) return false;
            std::int32_t token = lexer.Token();
            const bool inObject = filling.InObject();
            // An end bracket is accepted here only right after the opening one, so [] closes. In
            // [1,] the bracket follows a comma, reaches NewScalar, gives null and ends in false.
            if (opened && token == (inObject ? '}' : ']')) {
                filling.Close();
            } else {
                if (inObject) {
                    if (token != kCharSeq) return false;
                    // Name copies the text, so the lexer can move on to the colon and then to the
                    // value.
                    filling.Name(lexer.StringValue());
                    if (!lexer.NextToken() || lexer.Token() != ':') return false;
                    if (!lexer.NextToken()) return false;
                    token = lexer.Token();
                }
                if (token == '{' || token == '[') {
                    if (token == '{') {
                        filling.Add(arena.Make<JObject>());
                    } else {
                        filling.Add(arena.Make<JArray>());
                    }
                    opened = true;
                    continue;
                }
                JTokenPtr scalar = NewScalar(lexer, arena);
                if (!scalar) return false;
                filling.Add(std::move(scalar));
            }
            for (;;) {
                if (filling.Done()) {
                    // The reader looks at one more token after the
                    // top-level value.
                    lexer.NextToken();
                    // Set after the lookahead, so that a JsonException from it leaves result
                    // untouched. What the lookahead returns is not used.
                    result = std::move(root);
                    return true;
                }
                if (!lexer.NextToken()) return false;
                token = lexer.Token();
                if (token == ',') break;
                // The bracket must match the innermost container, so [1} fails. For [[1]] this
                // loop closes both arrays in a row without returning to the outer loop.
                if (token != (filling.InObject() ? '}' : ']')) return false;
                filling.Close();
            }
            opened = false;
        }
    } catch (const JsonException&) {
        // Unwinding has already destroyed the partial tree and ended the arena's building phase,
        // so nothing of the attempt remains. Other exceptions, such as std::bad_alloc, pass
        // through to the caller.
        return false;
    }
}

}  // namespace VelaPlugin::Data::Json
