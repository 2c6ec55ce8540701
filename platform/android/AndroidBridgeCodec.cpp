/*
 * Turns outgoing plug-in calls into JSON request texts and reply texts into typed values. A static
 * request's reply yields a handle through DecodeObject; CallRequest then names that handle, and
 * DecodeResult reads the answer. Callers pass the same NativeType to CallRequest and DecodeResult,
 * because the decoder checks the value against that type alone. Both decoders go through Reply
 * first, so a reported failure throws before a value is looked at. No state is kept between calls.
 */
#include "platform/android/AndroidBridgeCodec.h"

#include "engine/NativeError.h"
#include "json/JArray.h"
#include "json/JObject.h"

namespace VelaPlugin::Android::AndroidBridgeCodec {

using Data::Json::JArray;
using Data::Json::JObject;
using Data::Json::JObjectPtr;

namespace {

// The names serve twice: as the "result" field of a call request and in WrongType's message, so
// changing one changes the wire format.
const char* TypeName(NativeType t) {
    switch (t) {
        case NativeType::Void: return "void";
        case NativeType::Bool: return "bool";
        case NativeType::Int: return "int";
        case NativeType::Long: return "long";
        case NativeType::String: return "string";
    }
    return "void";
}

JObjectPtr Arg(const char* type) {
    auto a = std::make_shared<JObject>();
    a->Add("t", type);
    return a;
}

// The reply object, checked for "ok"; a failure's text becomes the error.
JObjectPtr Reply(const std::string& reply) {
    auto obj = JObject::OptParse(reply, nullptr);
    if (!obj) throw NativeError("[AndroidBridge] reply is not a JSON object");
    if (!(*obj)["ok"]->OptBool(false)) {
        std::string error = (*obj)["error"]->OptString();
        throw NativeError("[AndroidBridge] " +
                          (error.empty() ? std::string("call failed") : error));
    }
    return obj;
}

// Being [[noreturn]], this lets the cases of DecodeResult end without a break: a mismatch cannot
// fall through into the next type.
[[noreturn]] void WrongType(NativeType t) {
    throw NativeError(std::string("[AndroidBridge] reply value is not a ") + TypeName(t));
}

}  // namespace

std::string StaticRequest(const std::string& className, const std::string& method) {
    JObject req;
    req.Add("op", "static");
    req.Add("class", className);
    req.Add("method", method);
    return req.ToString();
}

std::string CallRequest(int64_t object, const std::string& method, const NativeArgs& args,
                        NativeType result, const ProxyIds& proxyIds) {
    auto list = std::make_shared<JArray>();
    for (const auto& value : args) {
        JObjectPtr a;
        // get_if matches the exact alternative held, so an int32_t of 5 is sent as "int" and an
        // int64_t of 5 as "long"; nothing is widened.
        if (auto* b = std::get_if<bool>(&value)) {
            a = Arg("bool");
            a->Add("v", *b);
        } else if (auto* i = std::get_if<int32_t>(&value)) {
            a = Arg("int");
            a->Add("v", *i);
        } else if (auto* l = std::get_if<int64_t>(&value)) {
            a = Arg("long");
            a->Add("v", *l);
        } else if (auto* s = std::get_if<std::string>(&value)) {
            a = Arg("string");
            a->Add("v", *s);
        } else {
            a = Arg("callback");
            // The id is obtained while the request is still being built, so the proxy is already
            // registered when the Java side first sees its number.
            a->Add("v", proxyIds(std::get<std::shared_ptr<NativeCallbackProxy>>(value)));
        }
        list->Add(a);
    }
    JObject req;
    req.Add("op", "call");
    req.Add("object", object);
    req.Add("method", method);
    req.Add("args", list);
    req.Add("result", TypeName(result));
    return req.ToString();
}

int64_t DecodeObject(const std::string& reply) {
    auto obj = Reply(reply);
    auto handle = (*obj)["object"]->GetLong();
    // This tests whether a number is there, not its value: a handle of 0 would be returned like
    // any other.
    if (!handle) throw NativeError("[AndroidBridge] static call gave no object");
    return *handle;
}

NativeResult DecodeResult(const std::string& reply, NativeType result) {
    auto obj = Reply(reply);
    auto value = (*obj)["value"];
    switch (result) {
        case NativeType::Void: return std::monostate{};
        // The condition tests presence, so a reply of false is returned as false and not taken for
        // a missing value.
        case NativeType::Bool:
            if (auto b = value->GetBool()) return *b;
            WrongType(result);
        case NativeType::Int:
            if (auto i = value->GetInt()) return *i;
            WrongType(result);
        case NativeType::Long:
            if (auto l = value->GetLong()) return *l;
            WrongType(result);
        case NativeType::String:
            // A Java null String answers as JSON null: the empty text.
            if (value->Type() == Data::Json::JType::Null) return std::string();
            if (auto s = value->GetString()) return *s;
            WrongType(result);
    }
    // Reached only when `result` is outside the enumerators.
    WrongType(result);
}

}  // namespace VelaPlugin::Android::AndroidBridgeCodec
