#pragma once
// The values that cross the native bridge, typed as the plug-in's Java
// methods declare them, so a JNI implementation can build each method's
// signature from the arguments and the expected result:
//   NativeArg     boolean, int, long, String or the callback interface;
//   NativeType    the declared result type of a call;
//   NativeResult  the result (std::monostate for void).

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace VelaPlugin {

class NativeCallbackProxy;

using NativeArg =
    std::variant<bool, int32_t, int64_t, std::string, std::shared_ptr<NativeCallbackProxy>>;
using NativeArgs = std::vector<NativeArg>;

enum class NativeType { Void, Bool, Int, Long, String };

using NativeResult = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;

}  // namespace VelaPlugin
