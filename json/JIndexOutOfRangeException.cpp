/*
 * Builds the message text before the base class is constructed. Index 5 on an unnamed array of 3
 * gives: Index 5 out of array range! (count=3,name=""), the same text as for an empty name.
 */
#include "json/JIndexOutOfRangeException.h"

namespace VelaPlugin::Data::Json {

namespace {

std::string Message(int index, int count, const std::optional<std::string>& name) {
    return "Index " + std::to_string(index) +
           " out of array range! (count=" + std::to_string(count) + ",name=\"" +
           (name ? *name : std::string()) + "\")";
}

}  // namespace

JIndexOutOfRangeException::JIndexOutOfRangeException(int index, int count,
                                                     const std::optional<std::string>& name)
    : JsonException(Message(index, count, name)) {}

}  // namespace VelaPlugin::Data::Json
