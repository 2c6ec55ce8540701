#pragma once

#include <cstdint>
#include <string_view>

namespace VelaPlugin::Data::Json {

// JType: the type tag of a token. None marks the result of a failed lookup,
// Null the JSON null; all four number classes share Number.
enum class JType : std::int32_t {
    None = 0,
    Null = 1,
    Bool = 2,
    Number = 3,
    String = 4,
    Object = 5,
    Array = 6,
};

// The tag's name as it appears in error messages ("None", "Number", ...).
constexpr std::string_view JTypeName(JType type) noexcept {
    switch (type) {
        case JType::None: return "None";
        case JType::Null: return "Null";
        case JType::Bool: return "Bool";
        case JType::Number: return "Number";
        case JType::String: return "String";
        case JType::Object: return "Object";
        case JType::Array: return "Array";
    }
    return "None";
}

}  // namespace VelaPlugin::Data::Json
