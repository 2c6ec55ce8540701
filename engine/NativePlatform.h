#pragma once
// NativePlatform: the platform adapter behind the native bridge. The game
// reaches native classes only through it, by class and static method name,
// so the Android build (JNI: find the class, call the static method, wrap
// the returned object and proxy the callback interface) replaces the
// desktop one without any change to game code. It also answers the
// engine-level device identifier used when the plug-in gives none.
//
// One platform is installed per process (Install); while none is, every
// bridge call throws NativeError, as on a platform without the plug-in.

#include <memory>
#include <string>

#include "engine/NativeObject.h"

namespace VelaPlugin {

class NativePlatform {
public:
    virtual ~NativePlatform() = default;

    // The object returned by the static method `method` (no arguments) of
    // the native class `className`.
    virtual std::shared_ptr<NativeObject> CallStatic(const std::string& className,
                                                     const std::string& method) = 0;
    // The device's unique identifier as the platform knows it.
    virtual std::string DeviceUniqueIdentifier() = 0;

    static void Install(std::shared_ptr<NativePlatform> platform);
    // The installed platform; throws NativeError when there is none.
    static NativePlatform& Current();
    static bool Installed();

private:
    static std::shared_ptr<NativePlatform>& Slot();
};

}  // namespace VelaPlugin
