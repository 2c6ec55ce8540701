#pragma once
// One level as its record gives it: the wheel letters in canonical order and
// the two word lists joined by "|". Reading a list splits at every "|" and
// drops empty pieces without trimming them.

#include <string>
#include <vector>

struct GameLevel {
    std::string word;
    std::string answers;
    std::string validWords;

    // `word` without surrounding white space: one letter per wheel slot.
    std::string WheelLetters() const;
    std::vector<std::string> AnswerList() const;
    std::vector<std::string> ValidWordList() const;
};
