/*
 * Compares and writes boolean tokens; the cast in Equals gives null for other token classes, so
 * those compare unequal.
 */
#include "json/JBool.h"

#include "json/JsonWriter.h"

namespace VelaPlugin::Data::Json {

bool JBool::Equals(const JToken& other) const {
    const auto* boolean = dynamic_cast<const JBool*>(&other);
    return boolean != nullptr && boolean->value_ == value_;
}

void JBool::Write(JsonWriter& writer) const {
    writer.Write(value_);
}

}  // namespace VelaPlugin::Data::Json
