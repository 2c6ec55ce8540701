#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "json/JInvalidTypeException.h"
#include "json/JScalar.h"
#include "json/JType.h"

namespace VelaPlugin::Data::Json {

class JToken;
class JValue;
class JCollection;
class JArray;
class JObject;
class JsonReader;
class JsonWriter;

using JTokenPtr = std::shared_ptr<JToken>;
using JValuePtr = std::shared_ptr<JValue>;
using JCollectionPtr = std::shared_ptr<JCollection>;
using JArrayPtr = std::shared_ptr<JArray>;
using JObjectPtr = std::shared_ptr<JObject>;

// JToken: base of the JSON token tree. Tokens are reference objects owned
// through shared pointers; storing a token in an object or array stores the
// same instance, and a token never refers to its container.
//
// Reading never fails on missing data: a failed lookup yields a new JNone
// named after the key, the Get family returns empty optionals or null
// pointers, the Opt family the caller's default. Only the As family and
// structural misuse (indexing a scalar, Count on a scalar) throw, with
// messages naming the operation, the token type and the token's Name.
//
// Tokens are created with std::make_shared (containers return themselves
// from their accessors through shared_from_this).
class JToken {
public:
    virtual ~JToken() = default;
    JToken(const JToken&) = delete;
    JToken& operator=(const JToken&) = delete;

    // Identity and type tests.
    JType Type() const noexcept { return type_; }
    // The member name under which the token was last stored in an object,
    // or the key or path a failed lookup asked for; may be null.
    const std::optional<std::string>& Name() const noexcept { return name_; }
    void SetName(std::string_view name) {
        if (name_) {
            name_->assign(name);
        } else {
            name_.emplace(name);
        }
    }
    void SetName(std::nullopt_t) noexcept { name_.reset(); }

    bool Is(JType type) const noexcept { return type_ == type; }
    bool IsNone() const noexcept { return type_ == JType::None; }
    bool IsNull() const noexcept { return type_ == JType::Null; }
    bool IsValid() const noexcept { return type_ != JType::None && type_ != JType::Null; }
    bool IsBool() const noexcept { return type_ == JType::Bool; }
    bool IsNumber() const noexcept { return type_ == JType::Number; }
    bool IsString() const noexcept { return type_ == JType::String; }
    bool IsObject() const noexcept { return type_ == JType::Object; }
    bool IsArray() const noexcept { return type_ == JType::Array; }
    // True for every scalar class (JBool, the four numbers, JString).
    bool IsValue() const noexcept {
        return type_ == JType::Bool || type_ == JType::Number || type_ == JType::String;
    }

    // Equality, hash and text forms. Scalars compare by class and value,
    // JNone equals every JNone and JNull every JNull, containers compare by
    // identity. ToString gives a scalar's plain text and a container's
    // compact JSON; ToFormatString indented JSON (it fails on scalars, which
    // cannot stand at the top of a JSON text).
    virtual bool Equals(const JToken& other) const = 0;
    virtual std::size_t HashCode() const = 0;
    virtual std::string ToString() const = 0;
    std::string ToFormatString() const;
    // Null-safe equality of two token pointers: two nulls are equal.
    static bool AreEqual(const JTokenPtr& a, const JTokenPtr& b);
    friend bool operator==(const JToken& a, const JToken& b) { return a.Equals(b); }

    // Indexing. Get by name on an object yields a new JNone for a missing
    // member; arrays accept a numeric name; other classes throw
    // JInvalidTypeException ("Get[int]", "Set[int]", "Get[string]",
    // "Set[string]", "Count"). Storing a null pointer stores a new JNull.
    virtual JTokenPtr operator[](int index) const;
    virtual void Set(int index, JTokenPtr value);
    virtual JTokenPtr operator[](std::string_view name) const;
    virtual void Set(std::string_view name, JTokenPtr value);
    // Dotted path walk ("list.1.id"); a scalar yields a JNone named `path`.
    virtual JTokenPtr Get(std::string_view path) const;
    virtual int Count() const;

    // Plain values are converted with From before they are stored.
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) void Set(int index, T&& value) {
        Set(index, From(std::forward<T>(value)));
    }
    template <class T>
    requires(!std::is_convertible_v<T, JTokenPtr>) void Set(std::string_view name, T&& value) {
        Set(name, From(std::forward<T>(value)));
    }

    // Strict accessors: the value, or JInvalidTypeException naming the
    // accessor ("AsInt", ...). Numbers convert between the four classes:
    // 64 to 32 bits wraps, floating to integer truncates toward zero
    // (saturating at the integer's range, NaN giving 0).
    virtual JScalar AsValue() const;
    virtual bool AsBool() const;
    virtual std::int32_t AsInt() const;
    virtual std::int64_t AsLong() const;
    virtual float AsFloat() const;
    virtual double AsDouble() const;
    virtual std::optional<std::string> AsString() const;
    virtual JCollectionPtr AsCollection() const;
    virtual JArrayPtr AsArray() const;
    virtual JObjectPtr AsObject() const;

    // Optional accessors: empty (std::monostate, std::nullopt or a null
    // pointer) where the As form would throw.
    virtual JScalar GetValue() const;
    virtual std::optional<bool> GetBool() const;
    virtual std::optional<std::int32_t> GetInt() const;
    virtual std::optional<std::int64_t> GetLong() const;
    virtual std::optional<float> GetFloat() const;
    virtual std::optional<double> GetDouble() const;
    virtual std::optional<std::string> GetString() const;
    virtual JCollectionPtr GetCollection() const;
    virtual JArrayPtr GetArray() const;
    virtual JObjectPtr GetObject() const;

    // Defaulting accessors: `def` where the As form would throw, except
    // that a JString's text is parsed for bool and numbers and every scalar
    // has a string form.
    virtual JScalar OptValue(JScalar def) const;
    virtual bool OptBool(bool def) const;
    virtual std::int32_t OptInt(std::int32_t def) const;
    virtual std::int64_t OptLong(std::int64_t def) const;
    virtual float OptFloat(float def) const;
    virtual double OptDouble(double def) const;
    virtual std::optional<std::string> OptString(std::optional<std::string> def) const;
    virtual JCollectionPtr OptCollection(JCollectionPtr def) const;
    virtual JArrayPtr OptArray(JArrayPtr def) const;
    virtual JObjectPtr OptObject(JObjectPtr def) const;

    // Defaulting forms without a default: a null string becomes "", a null
    // container a new empty one (JArray for OptCollection).
    std::optional<std::string> OptString(std::nullptr_t) const { return OptString(std::nullopt); }
    std::string OptString() const;
    JCollectionPtr OptCollection() const;
    JArrayPtr OptArray() const;
    JObjectPtr OptObject() const;
    template <class E>
    requires std::is_enum_v<E> E OptEnum(E def)
    const { return static_cast<E>(OptInt(static_cast<std::int32_t>(def))); }

    // Emits the token through the writer's validated steps.
    virtual void Write(JsonWriter& writer) const = 0;

    // Conversions from plain values: bool, int32, int64, float, double and
    // strings give the matching scalar; a null C string, an empty optional
    // and nullptr give a JNull; a token pointer passes unchanged.
    static JTokenPtr From(bool value);
    static JTokenPtr From(std::int32_t value);
    static JTokenPtr From(std::int64_t value);
    static JTokenPtr From(float value);
    static JTokenPtr From(double value);
    static JTokenPtr From(std::string value);
    static JTokenPtr From(std::string_view value);
    static JTokenPtr From(const char* value);
    static JTokenPtr From(const std::optional<std::string>& value);
    static JTokenPtr From(std::optional<bool> value);
    static JTokenPtr From(std::optional<std::int32_t> value);
    static JTokenPtr From(std::optional<std::int64_t> value);
    static JTokenPtr From(std::optional<float> value);
    static JTokenPtr From(std::optional<double> value);
    static JTokenPtr From(std::nullptr_t);
    template <class T>
    requires std::derived_from<T, JToken>
    static JTokenPtr From(std::shared_ptr<T> token) { return token; }

    // Conversions to plain values: the As accessors.
    explicit operator bool() const { return AsBool(); }
    explicit operator std::int32_t() const { return AsInt(); }
    explicit operator std::int64_t() const { return AsLong(); }
    explicit operator float() const { return AsFloat(); }
    explicit operator double() const { return AsDouble(); }
    explicit operator std::string() const { return AsString().value_or(std::string()); }

    // Builds a token from a value of any type, tested in this order: null,
    // a token (unchanged), a string, bool, int32, float, int64, double, an
    // optional scalar (JNull when empty), a JScalar, any other sequence (a
    // JArray of Create applied to each element). Anything else throws
    // JInvalidTypeException "Can not cast from {type} to
    // VelaPlugin.Data.Json.JToken!".
    template <class T>
    static JTokenPtr Create(const T& value);

    // Parsing. Parse returns null for a text without any token (empty or
    // white space) and throws the reader's JsonException on malformed text;
    // a null text is std::invalid_argument. OptParse returns `def` on any
    // error (a text without tokens still gives null).
    static JTokenPtr Parse(std::string_view text);
    static JTokenPtr Parse(const char* text);
    static JTokenPtr OptParse(std::string_view text, JTokenPtr def);
    static JTokenPtr OptParse(const char* text, JTokenPtr def);
    // Converts the reader's current token and everything nested in it; null
    // when the reader holds no value token.
    static JTokenPtr ParseToken(JsonReader& reader);

protected:
    explicit JToken(JType type) noexcept : type_(type) {}

    [[noreturn]] void ThrowInvalidType(std::string_view operation) const;

private:
    template <class T>
    struct IsOptional : std::false_type {};
    template <class T>
    struct IsOptional<std::optional<T>> : std::true_type {};
    template <class T>
    struct IsSharedToken : std::false_type {};
    template <class T>
    struct IsSharedToken<std::shared_ptr<T>> : std::is_base_of<JToken, T> {};

    static JTokenPtr FromScalar(const JScalar& value);
    static JTokenPtr NewArray();
    static void AppendToArray(JToken& array, JTokenPtr item);

    std::optional<std::string> name_;
    JType type_;
};

template <class T>
JTokenPtr JToken::Create(const T& value) {
    using V = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<V, std::nullptr_t>) {
        return From(nullptr);
    } else if constexpr (IsSharedToken<V>::value) {
        return value ? JTokenPtr(value) : From(nullptr);
    } else if constexpr (std::is_same_v<V, JScalar>) {
        return FromScalar(value);
    } else if constexpr (std::is_pointer_v<V> && std::is_convertible_v<V, const char*>) {
        return From(static_cast<const char*>(value));
    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
        return From(value);
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return From(std::string_view(value));
    } else if constexpr (std::is_same_v<V, bool>) {
        return From(value);
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) == 4 &&
                         !std::is_same_v<V, wchar_t> && !std::is_same_v<V, char32_t>) {
        return From(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_same_v<V, float>) {
        return From(value);
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) == 8) {
        return From(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<V, double>) {
        return From(value);
    } else if constexpr (IsOptional<V>::value) {
        using Inner = typename V::value_type;
        if constexpr (std::is_same_v<Inner, bool> || std::is_same_v<Inner, std::int32_t> ||
                      std::is_same_v<Inner, float> || std::is_same_v<Inner, std::int64_t> ||
                      std::is_same_v<Inner, double>) {
            return value ? From(*value) : From(nullptr);
        } else {
            throw JInvalidTypeException::CannotCast(typeid(V));
        }
    } else if constexpr (std::ranges::input_range<const V>) {
        JTokenPtr array = NewArray();
        for (const auto& element : value) {
            AppendToArray(*array, Create(element));
        }
        return array;
    } else {
        throw JInvalidTypeException::CannotCast(typeid(V));
    }
}

// Hash and equality functors for unordered containers keyed by tokens.
struct JTokenHash {
    std::size_t operator()(const JTokenPtr& token) const { return token ? token->HashCode() : 0; }
};
struct JTokenEqual {
    bool operator()(const JTokenPtr& a, const JTokenPtr& b) const { return JToken::AreEqual(a, b); }
};

}  // namespace VelaPlugin::Data::Json

template <>
struct std::hash<VelaPlugin::Data::Json::JToken> {
    std::size_t operator()(const VelaPlugin::Data::Json::JToken& token) const {
        return token.HashCode();
    }
};
