/*
 * Connects the game's native calls to a BridgeTransport and carries the plug-in's later answers
 * back. CallStatic wraps the returned handle in an Object, whose Call encodes, invokes and decodes
 * in one synchronous step. Proxies among the arguments are numbered by ProxyId, and those numbers
 * lead Pump from a queued answer to its target. The mutex covers only the queue and the wake
 * function; the proxy table has no lock, so calls that pass proxies and Pump must stay on one
 * thread.
 */
#include "platform/android/AndroidPlatform.h"

#include <exception>

#include "engine/Log.h"
#include "engine/NativeCallbackProxy.h"
#include "engine/NativeError.h"
#include "engine/NativeObject.h"
#include "platform/android/AndroidBridgeCodec.h"

namespace VelaPlugin::Android {

// A Java object held by the bridge under a handle.
class AndroidPlatform::Object : public NativeObject {
public:
    // Holding the platform by shared_ptr keeps the transport and proxy table alive for as long as
    // a Java object is in use.
    Object(std::shared_ptr<AndroidPlatform> platform, int64_t handle)
        : platform_(std::move(platform)), handle_(handle) {}

    NativeResult Call(const std::string& method, const NativeArgs& args,
                      NativeType result) override {
        // The lambda may capture `this` because CallRequest uses it only while building the text
        // and does not store it.
        auto request = AndroidBridgeCodec::CallRequest(
            handle_, method, args, result, [this](const std::shared_ptr<NativeCallbackProxy>& p) {
                return platform_->ProxyId(p);
            });
        return AndroidBridgeCodec::DecodeResult(platform_->transport_->Invoke(request), result);
    }

private:
    std::shared_ptr<AndroidPlatform> platform_;
    int64_t handle_;
};

AndroidPlatform::AndroidPlatform(std::shared_ptr<BridgeTransport> transport)
    : transport_(std::move(transport)) {
    // The member is tested because the parameter has already been moved from.
    if (!transport_) throw NativeError("[AndroidBridge] no transport");
}

std::shared_ptr<AndroidPlatform> AndroidPlatform::Install(
    std::shared_ptr<BridgeTransport> transport) {
    // The platform must be owned by a shared_ptr before CallStatic runs, which relies on
    // shared_from_this.
    auto platform = std::make_shared<AndroidPlatform>(std::move(transport));
    NativePlatform::Install(platform);
    return platform;
}

std::shared_ptr<NativeObject> AndroidPlatform::CallStatic(const std::string& className,
                                                          const std::string& method) {
    auto reply = transport_->Invoke(AndroidBridgeCodec::StaticRequest(className, method));
    return std::make_shared<Object>(shared_from_this(), AndroidBridgeCodec::DecodeObject(reply));
}

std::string AndroidPlatform::DeviceUniqueIdentifier() {
    try {
        auto plugin = CallStatic("com.lumora.NativePluginBase", "ins");
        // std::get cannot miss here: for NativeType::String, DecodeResult either returns a string
        // or throws NativeError, which is caught below.
        return std::get<std::string>(plugin->Call("getDeviceID", {}, NativeType::String));
    } catch (const NativeError& e) {
        engine::Log::Error(std::string("[AndroidBridge] no device id: ") + e.what());
        return {};
    }
}

int32_t AndroidPlatform::ProxyId(const std::shared_ptr<NativeCallbackProxy>& proxy) {
    // Proxies are compared by pointer, so passing one again reuses its id: two different proxies
    // get 1 and 2, and the first passed again is still 1.
    for (const auto& [id, p] : proxies_)
        if (p == proxy) return id;
    int32_t id = nextProxy_++;
    proxies_[id] = proxy;
    return id;
}

void AndroidPlatform::Deliver(int32_t proxy, Kind kind, int32_t id, std::string name,
                              std::string content) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({proxy, kind, id, std::move(name), std::move(content)});
        // The function is copied under the lock but called after it is released, so a wake that
        // calls Pump or SetWake does not deadlock on the non-recursive mutex.
        wake = wake_;
    }
    if (wake) wake();
}

size_t AndroidPlatform::Pump() {
    std::deque<Pending> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping the queue out lets handlers run unlocked. An answer delivered while the batch
        // runs goes into the emptied queue and waits for the next Pump.
        batch.swap(queue_);
    }
    for (auto& p : batch) {
        auto it = proxies_.find(p.proxy);
        if (it == proxies_.end()) {
            engine::Log::Error("[AndroidBridge] answer for unknown callback proxy " +
                               std::to_string(p.proxy));
            continue;
        }
        // Keep the proxy alive through the call even if it replaces itself.
        auto target = it->second;
        try {
            if (p.kind == Kind::Callback)
                target->onCallback(p.id, p.content);
            else
                target->onEvent(p.name, p.content);
        } catch (const std::exception& e) {
            // One failing handler must not swallow the answers behind it.
            engine::Log::Error(std::string("[AndroidBridge] answer handler failed: ") + e.what());
        }
    }
    // The count covers the whole batch, including answers that were dropped or whose handler
    // threw.
    return batch.size();
}

void AndroidPlatform::SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

}  // namespace VelaPlugin::Android
