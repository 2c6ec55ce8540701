#pragma once

#include <cstdint>

#include "json/JNumber.h"

namespace VelaPlugin::Data::Json {

// JInt: a number token holding one signed 32-bit integer (Type Number).
class JInt final : public JNumber<std::int32_t> {
public:
    explicit JInt(std::int32_t value = 0) noexcept : JNumber(value) {}
};

}  // namespace VelaPlugin::Data::Json
