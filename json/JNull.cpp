/*
 * Writes only the null literal; an enclosing object writes the name.
 */
#include "json/JNull.h"

#include "json/JsonWriter.h"

namespace VelaPlugin::Data::Json {

void JNull::Write(JsonWriter& writer) const {
    writer.WriteNull();
}

}  // namespace VelaPlugin::Data::Json
