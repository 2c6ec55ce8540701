#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/JScalar.h"
#include "json/JToken.h"

namespace VelaPlugin::Data::Json {

// JValue: base of the scalar tokens (JBool, JInt, JLong, JFloat, JDouble,
// JString). Value is the scalar as a dynamically typed JScalar.
class JValue : public JToken {
public:
    virtual JScalar Value() const = 0;

    // Conversions from plain values into scalars. Unlike JToken::From, a
    // null string gives a JString holding null rather than a JNull.
    static JValuePtr From(bool value);
    static JValuePtr From(std::int32_t value);
    static JValuePtr From(std::int64_t value);
    static JValuePtr From(float value);
    static JValuePtr From(double value);
    static JValuePtr From(std::string value);
    static JValuePtr From(std::string_view value);
    static JValuePtr From(const char* value);
    static JValuePtr From(const std::optional<std::string>& value);

protected:
    using JToken::JToken;
};

}  // namespace VelaPlugin::Data::Json
