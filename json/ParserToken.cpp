/*
 * Turns a grammar symbol into message text by table lookup, falling back to the decimal number.
 */
#include "json/ParserToken.h"

namespace VelaPlugin::Data::Json {

std::string ParserTokenName(std::int32_t symbol) {
    // Kept in enumerator order, since the symbol minus 65536 is the index: 65541 picks entry 5,
    // "CharSeq".
    static constexpr const char* kNames[] = {
        "None",  "Number",    "True",        "False", "Null",     "CharSeq", "Char",
        "Text",  "Object",    "ObjectPrime", "Pair",  "PairRest", "Array",   "ArrayPrime",
        "Value", "ValueRest", "String",      "End",   "Epsilon",
    };
    const std::int32_t first = Symbol(ParserToken::None);
    const std::int32_t last = Symbol(ParserToken::Epsilon);
    if (symbol >= first && symbol <= last) return kNames[symbol - first];
    return std::to_string(symbol);
}

}  // namespace VelaPlugin::Data::Json
