/*
 * Composes the messages for unsupported token operations and for C++ types that cannot become
 * tokens. Both factories return the exception by value and leave throwing to the caller.
 */
#include "json/JInvalidTypeException.h"

#include <cstdlib>
#include <memory>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace VelaPlugin::Data::Json {

namespace {

std::string ReadableTypeName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter; the text is
    // copied into the returned string before the buffer goes.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status == 0 && demangled) return demangled.get();
#endif
    // Reached when demangling fails or the compiler offers none; the name is then
    // implementation-defined.
    return type.name();
}

}  // namespace

JInvalidTypeException::JInvalidTypeException(const std::string& message) : JsonException(message) {}

JInvalidTypeException JInvalidTypeException::Operation(std::string_view operation, JType type,
                                                       const std::optional<std::string>& name) {
    std::string message = "Try to do ";
    message += operation;
    message += "() on ";
    message += JTypeName(type);
    message += " token! (name=\"";
    if (name) message += *name;
    message += "\")";
    return JInvalidTypeException(message);
}

JInvalidTypeException JInvalidTypeException::CannotCast(const std::type_info& type) {
    return JInvalidTypeException("Can not cast from " + ReadableTypeName(type) +
                                 " to VelaPlugin.Data.Json.JToken!");
}

}  // namespace VelaPlugin::Data::Json
