#pragma once
// NativeError: a bridge call failed on the platform side (no plug-in on
// this platform, unknown class or method, a native exception).

#include <stdexcept>

namespace VelaPlugin {

class NativeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace VelaPlugin
