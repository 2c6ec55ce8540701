#pragma once

#include <cstdint>

#include "json/JNumber.h"

namespace VelaPlugin::Data::Json {

// JFloat: a number token holding one IEEE single (Type Number).
class JFloat final : public JNumber<float> {
public:
    explicit JFloat(float value = 0) noexcept : JNumber(value) {}
};

}  // namespace VelaPlugin::Data::Json
