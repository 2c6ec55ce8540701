/*
 * Keeps the platform adapter in the current engine context, where the bridge looks it up.
 */
#include "engine/NativePlatform.h"

#include "engine/Context.h"
#include "engine/NativeError.h"

namespace VelaPlugin {

std::shared_ptr<NativePlatform>& NativePlatform::Slot() {
    struct Installed {
        std::shared_ptr<NativePlatform> platform;
    };
    return engine::Context::Current().Get<Installed>().platform;
}

void NativePlatform::Install(std::shared_ptr<NativePlatform> platform) {
    Slot() = std::move(platform);
}

NativePlatform& NativePlatform::Current() {
    // Installing a null pointer leads here too, since the slot is tested on each call.
    if (!Slot()) throw NativeError("[Native] no native plug-in on this platform");
    return *Slot();
}

bool NativePlatform::Installed() {
    return Slot() != nullptr;
}

}  // namespace VelaPlugin
