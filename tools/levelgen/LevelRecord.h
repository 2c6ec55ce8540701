#pragma once
// One level as the game reads it: the wheel letters, the board's answers in
// board order and the bonus words, written as a flat JSON object
// {"word":"...","answers":"a|b","validWords":"c|d"} followed by a newline.

#include <string>
#include <vector>

namespace levelgen {

struct LevelRecord {
    std::string word;
    std::vector<std::string> answers;
    std::vector<std::string> validWords;

    std::string ToJson() const;
};

}  // namespace levelgen
