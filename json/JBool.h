#pragma once

#include <optional>
#include <string>

#include "json/JValue.h"

namespace VelaPlugin::Data::Json {

// JBool: a boolean token (Type Bool). Its plain text is "True" or "False";
// it equals only another JBool holding the same value.
class JBool final : public JValue {
public:
    explicit JBool(bool value = false) noexcept : JValue(JType::Bool), value_(value) {}

    JScalar Value() const override { return value_; }

    JScalar AsValue() const override { return value_; }
    bool AsBool() const override { return value_; }
    JScalar GetValue() const override { return value_; }
    std::optional<bool> GetBool() const override { return value_; }
    using JToken::OptString;
    JScalar OptValue(JScalar) const override { return value_; }
    bool OptBool(bool) const override { return value_; }
    std::optional<std::string> OptString(std::optional<std::string>) const override {
        return ToString();
    }

    std::string ToString() const override { return value_ ? "True" : "False"; }
    bool Equals(const JToken& other) const override;
    std::size_t HashCode() const override { return value_ ? 1 : 0; }
    void Write(JsonWriter& writer) const override;

private:
    bool value_;
};

}  // namespace VelaPlugin::Data::Json
