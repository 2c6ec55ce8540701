/*
 * Carries bridge requests into Java and Java's answers back into the game. The constructor
 * resolves the class and method once and binds the native callback; after that, Invoke converts
 * the text to UTF-16, calls Java and converts the reply. In the other direction, the callback
 * looks up the receiver in a process-wide slot and queues the answer on it. Java exceptions met on
 * the outgoing side are turned into NativeError by ThrowIfPending.
 */
#include "platform/android/JniTransport.h"

#include <mutex>

#include "engine/NativeError.h"
#include "platform/android/Utf16.h"

namespace VelaPlugin::Android {

namespace {

// FindClass takes the name with slashes, not dots.
constexpr const char* kBridgeClass = "com/lumora/wordconnect/GameBridge";

// A function-local static is initialised on first use and thread-safely, so a callback can arrive
// at any time without depending on static initialisation order.
std::mutex& ReceiverMutex() {
    static std::mutex m;
    return m;
}
// The weak reference does not keep the platform alive; once its owners release it, Receiver
// returns null.
std::weak_ptr<AndroidPlatform>& ReceiverSlot() {
    static std::weak_ptr<AndroidPlatform> slot;
    return slot;
}

}  // namespace

std::string FromJavaText(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    // GetStringChars does not promise a terminating zero, so the length is taken from
    // GetStringLength, which counts UTF-16 units. The copy must be made before the characters are
    // released.
    std::u16string units(reinterpret_cast<const char16_t*>(chars),
                         static_cast<size_t>(env->GetStringLength(text)));
    env->ReleaseStringChars(text, chars);
    return Utf16ToUtf8(units);
}

namespace {

// A pending Java exception becomes a NativeError carrying its text.
void ThrowIfPending(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return;
    jthrowable error = env->ExceptionOccurred();
    // The exception has to be cleared before the calls below, since JNI forbids most functions
    // while one is pending. The reference taken just before keeps the object available.
    env->ExceptionClear();
    std::string text = what;
    if (error) {
        jclass cls = env->GetObjectClass(error);
        jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto message = static_cast<jstring>(env->CallObjectMethod(error, toString));
            // If toString itself throws, its text is skipped and that second exception is cleared
            // too, leaving only `what` in the message.
            if (!env->ExceptionCheck()) text += ": " + FromJavaText(env, message);
            env->ExceptionClear();
            env->DeleteLocalRef(message);
        }
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(error);
    }
    throw NativeError("[AndroidBridge] " + text);
}

}  // namespace

JniTransport::JniTransport(JavaVM* vm) : vm_(vm) {
    if (!vm_) throw NativeError("[AndroidBridge] no Java VM");
    JNIEnv* env = Env();
    jclass local = env->FindClass(kBridgeClass);
    ThrowIfPending(env, "GameBridge class not found");
    // FindClass gives a local reference, valid only on this thread and for a limited time. The
    // global one can be used by later calls from other threads, and saves looking the class up
    // again on an attached thread, where FindClass may not see the app's classes.
    bridge_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    call_ = env->GetStaticMethodID(bridge_, "call", "(Ljava/lang/String;)Ljava/lang/String;");
    ThrowIfPending(env, "GameBridge.call not found");
    RegisterNatives(env, bridge_);
}

JniTransport::~JniTransport() {
    if (bridge_) Env()->DeleteGlobalRef(bridge_);
}

JNIEnv* JniTransport::Env() {
    // A JNIEnv belongs to one thread, so it is fetched for each use and not stored.
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        // The game's main thread is attached by SDL; attach any other.
        // The NDK's jni.h takes JNIEnv**, a JDK's takes void**.
#ifdef __ANDROID__
        jint attached = vm_->AttachCurrentThread(&env, nullptr);
#else
        jint attached = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
        if (attached != JNI_OK) throw NativeError("[AndroidBridge] cannot attach to the Java VM");
    }
    return env;
}

std::string JniTransport::Invoke(const std::string& request) {
    JNIEnv* env = Env();
    std::u16string units = Utf8ToUtf16(request);
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
    auto reply = static_cast<jstring>(env->CallStaticObjectMethod(bridge_, call_, text));
    // Local references are released by hand because a native loop that does not return to Java
    // would otherwise pile them up. DeleteLocalRef is allowed while an exception is pending, so it
    // can come before the check.
    env->DeleteLocalRef(text);
    ThrowIfPending(env, "GameBridge.call failed");
    std::string out = FromJavaText(env, reply);
    env->DeleteLocalRef(reply);
    return out;
}

void JniTransport::SetReceiver(std::weak_ptr<AndroidPlatform> receiver) {
    std::lock_guard lock(ReceiverMutex());
    ReceiverSlot() = std::move(receiver);
}

std::shared_ptr<AndroidPlatform> JniTransport::Receiver() {
    std::lock_guard lock(ReceiverMutex());
    // The caller gets a strong reference, so the platform cannot be destroyed in the middle of a
    // Deliver.
    return ReceiverSlot().lock();
}

std::shared_ptr<AndroidPlatform> JniTransport::Install(JavaVM* vm) {
    auto platform = AndroidPlatform::Install(std::make_shared<JniTransport>(vm));
    // Until this line has run, the callback finds no receiver and drops its answers.
    SetReceiver(platform);
    return platform;
}

}  // namespace VelaPlugin::Android

// Declared ahead so that RegisterNatives can take its address.
extern "C" JNIEXPORT void JNICALL Java_com_lumora_wordconnect_GameBridge_nativeCallback(
    JNIEnv* env, jclass, jint proxy, jint kind, jint id, jstring name, jstring content);

void VelaPlugin::Android::JniTransport::RegisterNatives(JNIEnv* env, jclass bridge) {
    JNINativeMethod method{
        const_cast<char*>("nativeCallback"),
        const_cast<char*>("(IIILjava/lang/String;Ljava/lang/String;)V"),
        reinterpret_cast<void*>(&Java_com_lumora_wordconnect_GameBridge_nativeCallback)};
    env->RegisterNatives(bridge, &method, 1);
    ThrowIfPending(env, "cannot bind GameBridge.nativeCallback");
}

extern "C" JNIEXPORT void JNICALL Java_com_lumora_wordconnect_GameBridge_nativeCallback(
    JNIEnv* env, jclass, jint proxy, jint kind, jint id, jstring name, jstring content) {
    using VelaPlugin::Android::AndroidPlatform;
    auto receiver = VelaPlugin::Android::JniTransport::Receiver();
    if (!receiver) return;  // the game has not started or is gone
    // Both strings are converted to owned text here, because the Java references are valid only
    // until this function returns.
    receiver->Deliver(proxy,
                      kind == 1 ? AndroidPlatform::Kind::Event : AndroidPlatform::Kind::Callback,
                      id, VelaPlugin::Android::FromJavaText(env, name),
                      VelaPlugin::Android::FromJavaText(env, content));
}
