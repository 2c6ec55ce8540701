#pragma once
// Finds every listed word that can be spelled from a set of letters. Words
// are grouped by their sorted letters; a query walks the distinct sub-multisets
// of the letters (at most 2^7 for a seven-letter wheel) and looks each up.

#include <string>
#include <unordered_map>
#include <vector>

#include "tools/levelgen/LetterCounts.h"
#include "tools/levelgen/WordList.h"

namespace levelgen {

class AnagramIndex {
public:
    // Keeps pointers into `words`, which must outlive the index.
    explicit AnagramIndex(const WordList& words);

    // Every word of `minLetters` or more letters spellable from `letters`,
    // sorted by length, then text.
    std::vector<const Word*> SubWords(const LetterCounts& letters, int minLetters) const;
    // The words made of exactly these letters, sorted by text.
    const std::vector<const Word*>& Anagrams(const std::string& key) const;

private:
    void Walk(const LetterCounts& letters, int letter, std::string& key, int minLetters,
              std::vector<const Word*>& out) const;

    std::unordered_map<std::string, std::vector<const Word*>> byKey_;
};

}  // namespace levelgen
