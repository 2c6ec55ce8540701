#pragma once

#include <string>
#include <string_view>

#include "json/JToken.h"

namespace VelaPlugin::Data::Json {

// JNull: the JSON null. Type Null; equal to every JNull (never to a JNone),
// written as null, plain text "null". Storing a null pointer in an object
// or array stores a new JNull.
class JNull final : public JToken {
public:
    JNull() noexcept : JToken(JType::Null) {}
    explicit JNull(std::string_view name) : JToken(JType::Null) { SetName(name); }

    std::string ToString() const override { return "null"; }
    bool Equals(const JToken& other) const override { return other.Is(JType::Null); }
    std::size_t HashCode() const override { return 0; }
    void Write(JsonWriter& writer) const override;
};

}  // namespace VelaPlugin::Data::Json
