// The Android device services (see PlatformAdapters.h): the plug-in is
// reached through the bridge over JNI, in the Java VM that SDL runs the
// game in. Notifications and analytics go through the plug-in's calls, so
// no engine-level services are installed.
#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <stdexcept>

#include "app/PlatformAdapters.h"
#include "engine/NativePlatform.h"
#include "platform/android/AndroidPlatform.h"
#include "platform/android/JniTransport.h"

namespace app {
namespace {

using VelaPlugin::Android::AndroidPlatform;
using VelaPlugin::Android::JniTransport;

JavaVM* GameVm() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK || !vm)
        throw std::runtime_error("no Java VM for the plug-in bridge");
    return vm;
}

class AndroidAdapters : public PlatformAdapters {
public:
    AndroidAdapters() : platform_(JniTransport::Install(GameVm())) {}
    ~AndroidAdapters() override {
        platform_->SetWake(nullptr);
        JniTransport::SetReceiver({});
        VelaPlugin::NativePlatform::Install(nullptr);
    }
    void Pump() override { platform_->Pump(); }
    void SetWake(std::function<void()> wake) override { platform_->SetWake(std::move(wake)); }

private:
    std::shared_ptr<AndroidPlatform> platform_;
};

}  // namespace

std::unique_ptr<PlatformAdapters> PlatformAdapters::Install(const Settings&) {
    return std::make_unique<AndroidAdapters>();
}

}  // namespace app
