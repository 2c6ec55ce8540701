#pragma once
// AndroidDelegate: the callback proxy handed to the plug-in with
// "setCallback". It looks the client up at every call, so answers that
// arrive after a client restart reach the new client's dispatcher; with no
// client (or no native module yet) the answer is dropped.

#include "engine/NativeCallbackProxy.h"

namespace VelaPlugin {

class AndroidDelegate : public NativeCallbackProxy {
public:
    void onCallback(int32_t id, const std::string& content) override;
    void onEvent(const std::string& evt, const std::string& content) override;
};

}  // namespace VelaPlugin
