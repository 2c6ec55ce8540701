#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/JValue.h"

namespace VelaPlugin::Data::Json {

// JString: a string token (Type String) whose string may be null. Its plain
// text is the string itself, unquoted ("" for a null string). The Opt
// accessors read its text as a boolean or number; it equals another
// JString with the same characters (two null strings are equal).
class JString final : public JValue {
public:
    JString() noexcept : JValue(JType::String) {}
    explicit JString(std::string value) : JValue(JType::String), value_(std::move(value)) {}
    explicit JString(std::string_view value)
        : JValue(JType::String), value_(std::in_place, value) {}
    explicit JString(const char* value);
    explicit JString(std::optional<std::string> value)
        : JValue(JType::String), value_(std::move(value)) {}

    JScalar Value() const override;

    JScalar AsValue() const override { return Value(); }
    std::optional<std::string> AsString() const override { return value_; }
    JScalar GetValue() const override { return Value(); }
    std::optional<std::string> GetString() const override { return value_; }

    using JToken::OptString;
    JScalar OptValue(JScalar) const override { return Value(); }
    bool OptBool(bool def) const override;
    std::int32_t OptInt(std::int32_t def) const override;
    std::int64_t OptLong(std::int64_t def) const override;
    float OptFloat(float def) const override;
    double OptDouble(double def) const override;
    std::optional<std::string> OptString(std::optional<std::string>) const override {
        return value_;
    }

    std::string ToString() const override { return value_.value_or(std::string()); }
    bool Equals(const JToken& other) const override;
    std::size_t HashCode() const override;
    void Write(JsonWriter& writer) const override;

private:
    friend class TreeBuilder;

    std::optional<std::string> value_;
};

}  // namespace VelaPlugin::Data::Json
