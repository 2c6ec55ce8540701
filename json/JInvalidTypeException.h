#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "json/JType.h"
#include "json/JsonException.h"

namespace VelaPlugin::Data::Json {

// JInvalidTypeException: an operation the token's class does not support
// (a strict As accessor on the wrong type, an indexer, Count), or a value
// that JToken::Create cannot turn into a token.
class JInvalidTypeException : public JsonException {
public:
    explicit JInvalidTypeException(const std::string& message);

    // "Try to do {operation}() on {type} token! (name="{name}")".
    static JInvalidTypeException Operation(std::string_view operation, JType type,
                                           const std::optional<std::string>& name);

    // "Can not cast from {type} to VelaPlugin.Data.Json.JToken!" with the
    // readable name of the C++ type.
    static JInvalidTypeException CannotCast(const std::type_info& type);
};

}  // namespace VelaPlugin::Data::Json
