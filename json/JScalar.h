#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace VelaPlugin::Data::Json {

// JScalar: the dynamically typed value of a scalar token (JValue::Value and
// the As/Get/OptValue accessors). std::monostate stands for "no value", the
// equivalent of a null reference: a failed GetValue or a JString holding
// null.
using JScalar =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

}  // namespace VelaPlugin::Data::Json
