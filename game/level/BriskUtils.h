#pragma once
// The level table and the level records. A record lives under
// "levels/World_<w>/SubWorld_<s>/Level_<l>.json" in the game data: a JSON
// object with the string members "word", "answers" and "validWords".

#include <optional>
#include <string>
#include <string_view>

#include "game/level/GameLevel.h"

namespace Brisk::Utils {

// Levels in a sub-world: 12 in world 0 sub-world 0, 18 everywhere else.
// Indices outside the 10 x 5 table throw std::out_of_range.
int GetNumLevels(int world, int subWorld);

// The record's path relative to the game data folder.
std::string LevelPath(int world, int subWorld, int level);

// The level at that address, or nothing when the record is missing or
// malformed (not JSON, a missing or non-text member, no answers, an answer
// the wheel letters cannot spell); the reason is logged with the path.
std::optional<GameLevel> Load(int world, int subWorld, int level);

// Reads a record's text; nothing, with the reason in `error`, as above.
std::optional<GameLevel> Parse(std::string_view text, std::string& error);

// The upper-cased letter of cell `cell` of answer `line` of the level at
// that address; nothing when the level does not load or has no such cell.
std::optional<std::string> AnswerLetter(int world, int subWorld, int level, int line, int cell);

}  // namespace Brisk::Utils
