#pragma once

#include <string>
#include <string_view>

#include "json/JToken.h"

namespace VelaPlugin::Data::Json {

// JNone: "no such member or element", the result of a failed lookup, named
// after the key or path that was asked for. Being a real token, it lets
// chains of lookups go on without null checks. Type None; equal to every
// JNone (never to a JNull), written as null, plain text "null".
class JNone final : public JToken {
public:
    JNone() noexcept : JToken(JType::None) {}
    explicit JNone(std::string_view name) : JToken(JType::None) { SetName(name); }

    std::string ToString() const override { return "null"; }
    bool Equals(const JToken& other) const override { return other.Is(JType::None); }
    std::size_t HashCode() const override { return 0; }
    void Write(JsonWriter& writer) const override;
};

}  // namespace VelaPlugin::Data::Json
