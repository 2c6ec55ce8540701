#pragma once
// Raw byte buffers of the security utilities, kept apart from text
// (std::string) so that the byte and text forms of an operation overload.

#include <cstdint>
#include <vector>

namespace VelaPlugin::Security {

using Bytes = std::vector<std::uint8_t>;

}  // namespace VelaPlugin::Security
