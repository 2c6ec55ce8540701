#pragma once
// BridgeTransport: the one outgoing channel of the Android plug-in bridge.
// On a device it is a single static Java method taking and returning a
// JSON text (JniTransport); tests supply their own. Invoke runs on the
// game's main thread and returns the plug-in's reply text.
//
// Requests (AndroidBridgeCodec writes them):
//   {"op":"static","class":C,"method":M}              -> {"ok":true,"object":H}
//   {"op":"call","object":H,"method":M,"args":[A...],"result":T}
//                                                      -> {"ok":true,"value":V}
// where each argument A is {"t":"bool"|"int"|"long"|"string","v":value} or
// {"t":"callback","v":proxy id}, and T is "void", "bool", "int", "long" or
// "string". A failure answers {"ok":false,"error":text}.

#include <string>

namespace VelaPlugin::Android {

class BridgeTransport {
public:
    virtual ~BridgeTransport() = default;
    virtual std::string Invoke(const std::string& request) = 0;
};

}  // namespace VelaPlugin::Android
