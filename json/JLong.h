#pragma once

#include <cstdint>

#include "json/JNumber.h"

namespace VelaPlugin::Data::Json {

// JLong: a number token holding one signed 64-bit integer (Type Number).
class JLong final : public JNumber<std::int64_t> {
public:
    explicit JLong(std::int64_t value = 0) noexcept : JNumber(value) {}
};

}  // namespace VelaPlugin::Data::Json
