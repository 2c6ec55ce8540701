#pragma once
// The update service's verdict on a check.

#include <cstdint>

namespace VelaPlugin::Update {

enum class UpdateType : int32_t { NoUpdate = 0, MainPak = 1, Patch = 2 };

}  // namespace VelaPlugin::Update
