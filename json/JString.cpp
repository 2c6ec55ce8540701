/*
 * Implements a string token over an optional string, keeping a null string distinct from an empty
 * one in its value, equality and output.
 */
#include "json/JString.h"

#include <functional>

#include "json/JsonWriter.h"
#include "json/NumberText.h"

namespace VelaPlugin::Data::Json {

JString::JString(const char* value) : JValue(JType::String) {
    // A null pointer leaves the string null rather than "".
    if (value != nullptr) value_.emplace(value);
}

JScalar JString::Value() const {
    if (!value_) return std::monostate();
    return *value_;
}

// The null test comes before the dereference. When parsing fails the caller's default is returned,
// whatever the parser left in the local; the numeric forms below work alike.
bool JString::OptBool(bool def) const {
    bool value = def;
    return value_ && NumberText::TryParseBool(*value_, value) ? value : def;
}

std::int32_t JString::OptInt(std::int32_t def) const {
    std::int32_t value = def;
    return value_ && NumberText::TryParseInt32(*value_, value) ? value : def;
}

std::int64_t JString::OptLong(std::int64_t def) const {
    std::int64_t value = def;
    return value_ && NumberText::TryParseInt64(*value_, value) ? value : def;
}

float JString::OptFloat(float def) const {
    float value = def;
    return value_ && NumberText::TryParseFloat(*value_, value) ? value : def;
}

double JString::OptDouble(double def) const {
    double value = def;
    return value_ && NumberText::TryParseDouble(*value_, value) ? value : def;
}

// A null string equals another null string but not "", and names play no part.
bool JString::Equals(const JToken& other) const {
    const auto* string = dynamic_cast<const JString*>(&other);
    return string != nullptr && string->value_ == value_;
}

std::size_t JString::HashCode() const {
    return value_ ? std::hash<std::string>{}(*value_) : 0;
}

void JString::Write(JsonWriter& writer) const {
    writer.Write(value_);
}

}  // namespace VelaPlugin::Data::Json
