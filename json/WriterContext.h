#pragma once

namespace VelaPlugin::Data::Json {

// WriterContext: the state of one nesting level of a JsonWriter. Count is
// the number of items begun at this level, except property values.
struct WriterContext {
    int Count = 0;
    bool InArray = false;
    bool InObject = false;
    bool ExpectingValue = false;
};

}  // namespace VelaPlugin::Data::Json
