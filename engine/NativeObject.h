#pragma once
// NativeObject: a handle of an object on the native side, called by method
// name. `result` is the method's declared result type; the answer holds a
// value of that type (std::monostate for Void). Failures (no such method,
// wrong arguments, a native exception) throw NativeError.

#include <string>

#include "engine/NativeValue.h"

namespace VelaPlugin {

class NativeObject {
public:
    virtual ~NativeObject() = default;
    virtual NativeResult Call(const std::string& method, const NativeArgs& args,
                              NativeType result) = 0;
};

}  // namespace VelaPlugin
