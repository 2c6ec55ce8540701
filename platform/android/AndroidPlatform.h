#pragma once
// AndroidPlatform: the native platform of Android builds. Calls go out
// through one BridgeTransport (on a device, a single static Java method);
// the plug-in's answers come back through Deliver, from whatever thread
// the Java side runs them on. Deliver only queues; Pump, run once a frame
// on the game's main thread, hands the queued answers to the callback
// proxies in the order they arrived, so the game sees them on its own
// thread as the bridge requires.
//
// Callback proxies passed as arguments ("setCallback") get small ids,
// kept for the platform's lifetime; an answer for an unknown id is
// dropped and logged.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/NativePlatform.h"
#include "platform/android/BridgeTransport.h"

namespace VelaPlugin::Android {

class AndroidPlatform : public NativePlatform,
                        public std::enable_shared_from_this<AndroidPlatform> {
public:
    enum class Kind { Callback, Event };

    explicit AndroidPlatform(std::shared_ptr<BridgeTransport> transport);

    // Makes an AndroidPlatform over `transport` the process's platform.
    static std::shared_ptr<AndroidPlatform> Install(std::shared_ptr<BridgeTransport> transport);

    std::shared_ptr<NativeObject> CallStatic(const std::string& className,
                                             const std::string& method) override;
    // The plug-in's "getDeviceID" answer; empty when it has none.
    std::string DeviceUniqueIdentifier() override;

    // Any thread: queues an answer for the proxy `proxy`. For a Callback,
    // `id` is the callback id and `name` unused; for an Event, `name` is
    // the event's name.
    void Deliver(int32_t proxy, Kind kind, int32_t id, std::string name, std::string content);
    // Main thread: delivers every queued answer; returns how many.
    size_t Pump();
    // Called (on the delivering thread) after an answer was queued, so a
    // loop waiting for input can wake up and pump.
    void SetWake(std::function<void()> wake);

    BridgeTransport& Transport() { return *transport_; }

private:
    class Object;
    struct Pending {
        int32_t proxy;
        Kind kind;
        int32_t id;
        std::string name;
        std::string content;
    };

    int32_t ProxyId(const std::shared_ptr<NativeCallbackProxy>& proxy);

    std::shared_ptr<BridgeTransport> transport_;
    std::map<int32_t, std::shared_ptr<NativeCallbackProxy>> proxies_;  // main thread
    int32_t nextProxy_ = 1;
    std::mutex mutex_;  // guards queue_ and wake_
    std::deque<Pending> queue_;
    std::function<void()> wake_;
};

}  // namespace VelaPlugin::Android
