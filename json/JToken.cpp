/*
 * Supplies the behaviour a token class inherits when it does not override an accessor, along with
 * the conversions from plain values and the parse entry points. An unsupported operation throws in
 * the As family and in indexing, while Get gives an empty result and Opt hands back the caller's
 * default. Conversions go through the From overloads, which pick the token class from the static
 * type of the value. Parsing tries TreeBuilder directly on the text first and falls back to a
 * JsonReader.
 */
#include "json/JToken.h"

#include <stdexcept>

#include "json/JArray.h"
#include "json/JBool.h"
#include "json/JDouble.h"
#include "json/JFloat.h"
#include "json/JInt.h"
#include "json/JLong.h"
#include "json/JNone.h"
#include "json/JNull.h"
#include "json/JObject.h"
#include "json/JString.h"
#include "json/JsonException.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"
#include "json/TreeBuilder.h"

namespace VelaPlugin::Data::Json {

std::string JToken::ToFormatString() const {
    JsonWriter writer;
    // Has to be set before Write, which emits the whole token.
    writer.SetPrettyPrint(true);
    Write(writer);
    return std::move(writer).ToString();
}

bool JToken::AreEqual(const JTokenPtr& a, const JTokenPtr& b) {
    // Reached with at least one null pointer, this is true only when both are null, so Equals
    // below has two real tokens.
    if (!a || !b) return !a && !b;
    return a->Equals(*b);
}

// Declared noreturn, which is why the value-returning defaults below need no return statement.
void JToken::ThrowInvalidType(std::string_view operation) const {
    throw JInvalidTypeException::Operation(operation, type_, name_);
}

// Structural defaults: scalars, JNone and JNull support no indexing.
JTokenPtr JToken::operator[](int) const {
    ThrowInvalidType("Get[int]");
}
void JToken::Set(int, JTokenPtr) {
    ThrowInvalidType("Set[int]");
}
JTokenPtr JToken::operator[](std::string_view) const {
    ThrowInvalidType("Get[string]");
}
void JToken::Set(std::string_view, JTokenPtr) {
    ThrowInvalidType("Set[string]");
}
// Unlike the indexing operators this does not throw: asking for "a.b" gives a JNone named with the
// whole path.
JTokenPtr JToken::Get(std::string_view path) const {
    return std::make_shared<JNone>(path);
}
int JToken::Count() const {
    ThrowInvalidType("Count");
}

// Accessor defaults: the As family fails, Get is empty, Opt gives the
// default. Each class overrides what it supports.
JScalar JToken::AsValue() const {
    ThrowInvalidType("AsValue");
}
bool JToken::AsBool() const {
    ThrowInvalidType("AsBool");
}
std::int32_t JToken::AsInt() const {
    ThrowInvalidType("AsInt");
}
std::int64_t JToken::AsLong() const {
    ThrowInvalidType("AsLong");
}
float JToken::AsFloat() const {
    ThrowInvalidType("AsFloat");
}
double JToken::AsDouble() const {
    ThrowInvalidType("AsDouble");
}
std::optional<std::string> JToken::AsString() const {
    ThrowInvalidType("AsString");
}
JCollectionPtr JToken::AsCollection() const {
    ThrowInvalidType("AsCollection");
}
JArrayPtr JToken::AsArray() const {
    ThrowInvalidType("AsArray");
}
JObjectPtr JToken::AsObject() const {
    ThrowInvalidType("AsObject");
}

// A JString holding null gives the same std::monostate, so callers who must tell the two apart
// have to check the type as well.
JScalar JToken::GetValue() const {
    return std::monostate();
}
std::optional<bool> JToken::GetBool() const {
    return std::nullopt;
}
std::optional<std::int32_t> JToken::GetInt() const {
    return std::nullopt;
}
std::optional<std::int64_t> JToken::GetLong() const {
    return std::nullopt;
}
std::optional<float> JToken::GetFloat() const {
    return std::nullopt;
}
std::optional<double> JToken::GetDouble() const {
    return std::nullopt;
}
std::optional<std::string> JToken::GetString() const {
    return std::nullopt;
}
JCollectionPtr JToken::GetCollection() const {
    return nullptr;
}
JArrayPtr JToken::GetArray() const {
    return nullptr;
}
JObjectPtr JToken::GetObject() const {
    return nullptr;
}

JScalar JToken::OptValue(JScalar def) const {
    return def;
}
bool JToken::OptBool(bool def) const {
    return def;
}
// OptEnum also ends here when a class has no override, so its default is cast to int32 and back
// unchanged.
std::int32_t JToken::OptInt(std::int32_t def) const {
    return def;
}
std::int64_t JToken::OptLong(std::int64_t def) const {
    return def;
}
float JToken::OptFloat(float def) const {
    return def;
}
double JToken::OptDouble(double def) const {
    return def;
}
std::optional<std::string> JToken::OptString(std::optional<std::string> def) const {
    return def;
}
JCollectionPtr JToken::OptCollection(JCollectionPtr def) const {
    return def;
}
JArrayPtr JToken::OptArray(JArrayPtr def) const {
    return def;
}
JObjectPtr JToken::OptObject(JObjectPtr def) const {
    return def;
}

// Both a null string and a token without string form come out as "", because the inner call is
// given no default of its own.
std::string JToken::OptString() const {
    return OptString(std::nullopt).value_or(std::string());
}

JCollectionPtr JToken::OptCollection() const {
    // A null default acts as a probe, so the empty container is created only when the token has
    // none to offer. OptArray and OptObject do the same.
    JCollectionPtr collection = OptCollection(JCollectionPtr());
    return collection ? collection : std::make_shared<JArray>();
}

JArrayPtr JToken::OptArray() const {
    JArrayPtr array = OptArray(JArrayPtr());
    return array ? array : std::make_shared<JArray>();
}

JObjectPtr JToken::OptObject() const {
    JObjectPtr object = OptObject(JObjectPtr());
    return object ? object : std::make_shared<JObject>();
}

JTokenPtr JToken::From(bool value) {
    return std::make_shared<JBool>(value);
}
JTokenPtr JToken::From(std::int32_t value) {
    return std::make_shared<JInt>(value);
}
JTokenPtr JToken::From(std::int64_t value) {
    return std::make_shared<JLong>(value);
}
JTokenPtr JToken::From(float value) {
    return std::make_shared<JFloat>(value);
}
JTokenPtr JToken::From(double value) {
    return std::make_shared<JDouble>(value);
}
JTokenPtr JToken::From(std::string value) {
    return std::make_shared<JString>(std::move(value));
}
JTokenPtr JToken::From(std::string_view value) {
    return std::make_shared<JString>(value);
}
JTokenPtr JToken::From(std::nullptr_t) {
    return std::make_shared<JNull>();
}

// A null C string becomes a JNull, whereas constructing a JString from one gives a string token
// that holds null.
JTokenPtr JToken::From(const char* value) {
    if (value == nullptr) return From(nullptr);
    return std::make_shared<JString>(std::string_view(value));
}

JTokenPtr JToken::From(const std::optional<std::string>& value) {
    return value ? From(std::string_view(*value)) : From(nullptr);
}

// The contained value selects the From overload of its own type, so an optional int32 holding 7
// becomes a JInt and an optional int64 holding 7 a JLong.
JTokenPtr JToken::From(std::optional<bool> value) {
    return value ? From(*value) : From(nullptr);
}
JTokenPtr JToken::From(std::optional<std::int32_t> value) {
    return value ? From(*value) : From(nullptr);
}
JTokenPtr JToken::From(std::optional<std::int64_t> value) {
    return value ? From(*value) : From(nullptr);
}
JTokenPtr JToken::From(std::optional<float> value) {
    return value ? From(*value) : From(nullptr);
}
JTokenPtr JToken::From(std::optional<double> value) {
    return value ? From(*value) : From(nullptr);
}

// Each alternative maps to the token class of its exact type. The "no value" state becomes a
// JNull, so a null JString passed through its Value and back does not return as a JString.
JTokenPtr JToken::FromScalar(const JScalar& value) {
    return std::visit(
        [](const auto& held) -> JTokenPtr {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return From(nullptr);
            } else {
                return From(held);
            }
        },
        value);
}

// Create is a template in the header, where JArray is only declared; this and AppendToArray let it
// build arrays without the full class.
JTokenPtr JToken::NewArray() {
    return std::make_shared<JArray>();
}

// The cast is unchecked, so the argument must be a JArray; Create passes the one it got from
// NewArray.
void JToken::AppendToArray(JToken& array, JTokenPtr item) {
    static_cast<JArray&>(array).Add(std::move(item));
}

JTokenPtr JToken::Parse(std::string_view text) {
    JTokenPtr tree;
    // When TryBuild returns false, the text is read again from its beginning by the reader below.
    if (TreeBuilder::TryBuild(text, tree)) return tree;
    JsonReader reader(text);
    // No token at all, as in empty or blank text, is reported as null and not as an error.
    if (!reader.Read()) return nullptr;
    return TreeBuilder::Build(reader, text.size());
}

JTokenPtr JToken::Parse(const char* text) {
    // Checked here because a string_view must not be built from a null pointer.
    if (text == nullptr) throw std::invalid_argument("JToken::Parse: text is null");
    return Parse(std::string_view(text));
}

// Only an exception selects the default. Blank text still returns null, whereas JObject::OptParse
// replaces that null with its default as well.
JTokenPtr JToken::OptParse(std::string_view text, JTokenPtr def) {
    try {
        return Parse(text);
    } catch (const std::exception&) {
        return def;
    }
}

JTokenPtr JToken::OptParse(const char* text, JTokenPtr def) {
    // A null text counts as a failed parse and gives the default, where Parse would throw.
    if (text == nullptr) return def;
    return OptParse(std::string_view(text), std::move(def));
}

// Does not call Read first, so the reader must already stand on the token to convert. Parse passes
// the text's length as the second argument; with only a reader given, this passes 0.
JTokenPtr JToken::ParseToken(JsonReader& reader) {
    return TreeBuilder::Build(reader, 0);
}

}  // namespace VelaPlugin::Data::Json
