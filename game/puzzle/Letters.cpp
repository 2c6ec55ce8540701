/*
 * Cuts UTF-8 text into letters by telling continuation bytes from all others, without checking
 * that the encoding is valid. Split and Count apply the same rule, so Count equals the size of
 * Split's result without building strings. CanSpell compares whole letters through Upper and
 * Split.
 */
#include "game/puzzle/Letters.h"

#include <algorithm>
#include <map>

std::vector<std::string> Letters::Split(std::string_view utf8) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        // Bytes of the form 10xxxxxx continue the letter before them; one starts a letter only at
        // the very beginning of the text.
        while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80)
            ++len;
        out.emplace_back(utf8.substr(i, len));
        i += len;
    }
    return out;
}

size_t Letters::Count(std::string_view utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size(); ++i)
        if (i == 0 || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++n;
    return n;
}

std::string Letters::Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Letters::Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Letters::Trim(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    size_t b = 0, e = text.size();
    while (b < e && space(text[b]))
        ++b;
    while (e > b && space(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

bool Letters::CanSpell(std::string_view wheel, std::string_view word) {
    std::map<std::string, int> left;
    for (auto& l : Split(Upper(wheel)))
        ++left[l];
    // Wheel "ABA" spells "BAA", but "ABB" takes the count of B from 1 to 0 to -1 and fails. A
    // letter not on the wheel starts at 0 and fails at once.
    for (auto& l : Split(Upper(word)))
        if (--left[l] < 0) return false;
    return true;
}
