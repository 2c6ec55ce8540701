#pragma once

#include <cstddef>
#include <string>

namespace JsonBench {

// The benchmark documents, each at least `minimumBytes` long and the same on
// every run: three generated ones and a level pack made of the game's level
// records.
enum class Document {
    Numbers,    // arrays of integers and short decimals, as in level and stat tables
    Strings,    // texts with escapes and non-ASCII characters (accents, CJK, emoji)
    Replies,    // server replies: objects nested six to eight levels deep
    LevelPack,  // the game's 894 level records by world and sub-world, per edition
};

const char* DocumentName(Document document);
const std::string& DocumentText(Document document, std::size_t minimumBytes = 1 << 20);

}  // namespace JsonBench
