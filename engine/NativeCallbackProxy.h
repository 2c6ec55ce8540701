#pragma once
// NativeCallbackProxy: the plug-in's callback interface
// "com.lumora.NativeDelegate", implemented by the game and handed to the
// plug-in. The plug-in must call it on the engine's main thread.

#include <cstdint>
#include <string>

namespace VelaPlugin {

class NativeCallbackProxy {
public:
    static constexpr const char* INTERFACE_NAME = "com.lumora.NativeDelegate";

    virtual ~NativeCallbackProxy() = default;
    virtual void onCallback(int32_t id, const std::string& content) = 0;
    virtual void onEvent(const std::string& evt, const std::string& content) = 0;
};

}  // namespace VelaPlugin
