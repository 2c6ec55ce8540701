/*
 * Writes a failed lookup as null, just like a JNull.
 */
#include "json/JNone.h"

#include "json/JsonWriter.h"

namespace VelaPlugin::Data::Json {

void JNone::Write(JsonWriter& writer) const {
    writer.WriteNull();
}

}  // namespace VelaPlugin::Data::Json
