#pragma once

#include <optional>
#include <string>

#include "json/JsonException.h"

namespace VelaPlugin::Data::Json {

// JIndexOutOfRangeException: an array position below 0 or not below Count,
// on get or set. The message names the index, the count and the array's
// Name: "Index {index} out of array range! (count={count},name="{name}")".
class JIndexOutOfRangeException : public JsonException {
public:
    JIndexOutOfRangeException(int index, int count, const std::optional<std::string>& name);
};

}  // namespace VelaPlugin::Data::Json
