#pragma once

#include <cstdint>
#include <string>

namespace VelaPlugin::Data::Json {

// ParserToken: grammar symbols of the table-driven parser. Punctuation
// terminals are not listed: they are represented by their character codes
// ('{' 123, '}' 125, '[' 91, ']' 93, ',' 44, ':' 58, '"' 34), so a lexer or
// parser symbol is a plain int32 holding either a character code or one of
// these values.
enum class ParserToken : std::int32_t {
    None = 65536,
    Number,
    True,
    False,
    Null,
    CharSeq,
    Char,
    Text,
    Object,
    ObjectPrime,
    Pair,
    PairRest,
    Array,
    ArrayPrime,
    Value,
    ValueRest,
    String,
    End,
    Epsilon,
};

constexpr std::int32_t Symbol(ParserToken token) noexcept {
    return static_cast<std::int32_t>(token);
}

// The symbol as named in "Invalid token" messages: the decimal character
// code for punctuation, the enumerator name otherwise.
std::string ParserTokenName(std::int32_t symbol);

}  // namespace VelaPlugin::Data::Json
