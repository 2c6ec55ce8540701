/*
 * Hands the message text to std::runtime_error, which keeps it for what().
 */
#include "json/JsonException.h"

namespace VelaPlugin::Data::Json {

JsonException::JsonException(const std::string& message) : std::runtime_error(message) {}

JsonException::JsonException(const char* message) : std::runtime_error(message) {}

}  // namespace VelaPlugin::Data::Json
