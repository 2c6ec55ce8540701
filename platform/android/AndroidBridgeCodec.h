#pragma once
// AndroidBridgeCodec: the JSON texts that cross BridgeTransport (the format
// is described in BridgeTransport.h). Encoding never fails; decoding a
// reply that is not a well-formed answer throws NativeError, so a broken
// Java side fails the one call instead of handing the game a wrong value.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/NativeValue.h"

namespace VelaPlugin::Android {

namespace AndroidBridgeCodec {

// The id the platform gave a callback proxy passed as an argument.
using ProxyIds = std::function<int32_t(const std::shared_ptr<NativeCallbackProxy>&)>;

std::string StaticRequest(const std::string& className, const std::string& method);
std::string CallRequest(int64_t object, const std::string& method, const NativeArgs& args,
                        NativeType result, const ProxyIds& proxyIds);

// The object handle of a static call's reply.
int64_t DecodeObject(const std::string& reply);
// The value of a call's reply, of the declared type.
NativeResult DecodeResult(const std::string& reply, NativeType result);

}  // namespace AndroidBridgeCodec

}  // namespace VelaPlugin::Android
