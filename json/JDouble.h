#pragma once

#include <cstdint>

#include "json/JNumber.h"

namespace VelaPlugin::Data::Json {

// JDouble: a number token holding one IEEE double (Type Number).
class JDouble final : public JNumber<double> {
public:
    explicit JDouble(double value = 0) noexcept : JNumber(value) {}
};

}  // namespace VelaPlugin::Data::Json
