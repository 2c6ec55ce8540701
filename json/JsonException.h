#pragma once

#include <stdexcept>
#include <string>

namespace VelaPlugin::Data::Json {

// JsonException: base of every error the JSON library raises. Reading and
// writing errors are raised as this class itself with fixed message texts;
// misuse of the token model raises one of its subclasses.
class JsonException : public std::runtime_error {
public:
    explicit JsonException(const std::string& message);
    explicit JsonException(const char* message);
};

}  // namespace VelaPlugin::Data::Json
