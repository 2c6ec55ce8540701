#include "engine/NativePlatform.h"

#include "engine/NativeError.h"

namespace VelaPlugin {

std::shared_ptr<NativePlatform>& NativePlatform::Slot() {
    static std::shared_ptr<NativePlatform> slot;
    return slot;
}

void NativePlatform::Install(std::shared_ptr<NativePlatform> platform) {
    Slot() = std::move(platform);
}

NativePlatform& NativePlatform::Current() {
    if (!Slot()) throw NativeError("[Native] no native plug-in on this platform");
    return *Slot();
}

bool NativePlatform::Installed() {
    return Slot() != nullptr;
}

}  // namespace VelaPlugin
