#pragma once

#include <cstddef>
#include <string_view>

#include "json/JToken.h"

namespace VelaPlugin::Data::Json {

class JsonReader;

// TreeBuilder: turns the reader's current token and everything nested in
// it into a token tree (JToken::Parse and ParseToken).
//
// Containers are filled when they close: their children wait on one shared
// stack, so each container's storage is allocated once at its final size,
// and nesting depth costs no call stack. Object members are stored by set
// by name, so a repeated name keeps its first place and its last value;
// array elements keep a null Name. Token blocks come from a TokenArena.
class TreeBuilder {
public:
    TreeBuilder() = delete;

    // The tree of the reader's current token; null when that is no value.
    // `textBytes` sizes the arena (0 when unknown).
    static JTokenPtr Build(JsonReader& reader, std::size_t textBytes);

    // The tree of a whole text, as JToken::Parse builds it through a
    // reader, but driven by the lexer alone. False, with `result`
    // untouched, for any text it does not settle: no top-level container,
    // a grammar or lexer error, or input ending early; the reader then
    // gives the result or the exact error.
    static bool TryBuild(std::string_view text, JTokenPtr& result);

private:
    class Filling;
};

}  // namespace VelaPlugin::Data::Json
