#pragma once
// JniTransport: BridgeTransport over JNI. Every call goes to the one static
// method `String com.lumora.wordconnect.GameBridge.call(String)`; answers
// come back through the one native method
// `GameBridge.nativeCallback(int proxy, int kind, int id, String name,
// String content)`, which any Java thread may call: it only queues the
// answer on the installed AndroidPlatform (kind 0 is a callback, 1 an
// event). Built only where <jni.h> exists (the Android build).

#include <jni.h>

#include <memory>
#include <string>

#include "platform/android/AndroidPlatform.h"
#include "platform/android/BridgeTransport.h"

namespace VelaPlugin::Android {

// A Java string as UTF-8 text ("" for null).
std::string FromJavaText(JNIEnv* env, jstring text);

class JniTransport : public BridgeTransport {
public:
    // `vm` is the process's Java VM (from JNI_OnLoad or SDL).
    explicit JniTransport(JavaVM* vm);
    ~JniTransport() override;

    std::string Invoke(const std::string& request) override;

    // The platform that nativeCallback feeds; set by Install.
    static void SetReceiver(std::weak_ptr<AndroidPlatform> receiver);
    static std::shared_ptr<AndroidPlatform> Receiver();

    // Installs an AndroidPlatform over a JniTransport as the process's
    // platform and routes nativeCallback to it.
    static std::shared_ptr<AndroidPlatform> Install(JavaVM* vm);

    // Binds GameBridge.nativeCallback to this library explicitly, so it
    // works however the library was loaded (also statically linked, or in
    // a VM the game created itself).
    static void RegisterNatives(JNIEnv* env, jclass bridge);

private:
    JNIEnv* Env();

    JavaVM* vm_;
    jclass bridge_ = nullptr;  // global reference
    jmethodID call_ = nullptr;
};

}  // namespace VelaPlugin::Android
