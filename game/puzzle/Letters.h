#pragma once
// Text helpers of the puzzle: letters are UTF-8 code points (a wheel slot or
// a board cell holds one), and case is changed for ASCII letters only, so a
// right-to-left script passes through unchanged.

#include <string>
#include <string_view>
#include <vector>

class Letters {
public:
    Letters() = delete;

    // One string per code point; a stray continuation byte counts as a letter.
    static std::vector<std::string> Split(std::string_view utf8);
    static size_t Count(std::string_view utf8);
    static std::string Upper(std::string_view text);
    static std::string Lower(std::string_view text);
    // Without leading and trailing white space.
    static std::string Trim(std::string_view text);
    // Whether `word` uses no letter more often than `wheel` has it
    // (case-insensitive).
    static bool CanSpell(std::string_view wheel, std::string_view word);
};
