/*
 * Wraps plain C++ values in shared scalar tokens, one overload per source type, so the argument's
 * static type picks the token class: an int32 becomes a JInt, an int64 a JLong. The text overloads
 * all build a JString. The std::string one moves its argument in, and a null pointer or empty
 * optional is passed on unchecked.
 */
#include "json/JValue.h"

#include <memory>

#include "json/JBool.h"
#include "json/JDouble.h"
#include "json/JFloat.h"
#include "json/JInt.h"
#include "json/JLong.h"
#include "json/JString.h"

namespace VelaPlugin::Data::Json {

JValuePtr JValue::From(bool value) {
    return std::make_shared<JBool>(value);
}
JValuePtr JValue::From(std::int32_t value) {
    return std::make_shared<JInt>(value);
}
JValuePtr JValue::From(std::int64_t value) {
    return std::make_shared<JLong>(value);
}
JValuePtr JValue::From(float value) {
    return std::make_shared<JFloat>(value);
}
JValuePtr JValue::From(double value) {
    return std::make_shared<JDouble>(value);
}
JValuePtr JValue::From(std::string value) {
    return std::make_shared<JString>(std::move(value));
}
JValuePtr JValue::From(std::string_view value) {
    return std::make_shared<JString>(value);
}
JValuePtr JValue::From(const char* value) {
    return std::make_shared<JString>(value);
}
JValuePtr JValue::From(const std::optional<std::string>& value) {
    return std::make_shared<JString>(value);
}

}  // namespace VelaPlugin::Data::Json
