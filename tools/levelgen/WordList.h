#pragma once
// The plain English words of Debian's SCOWL lists, each with the SCOWL size
// of the smallest list that holds it (10 = most common ... 60). Only the
// "english" and "american" word lists are read; proper names, upper-case
// words, abbreviations, contractions, possessives, accented words and words
// of the blocklist are left out.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/levelgen/WordFilter.h"

namespace levelgen {

// The SCOWL size of the words every player is expected to know (SCOWL's
// "small" list): answers come from them, and the game should accept every one
// that a wheel can spell, apart from the few the blocklist refuses.
inline constexpr int kCommonWordSize = 35;
// The largest SCOWL size of the words a level lists at all (as bonus words).
inline constexpr int kListedWordSize = 60;

struct Word {
    std::string text;
    int size = 0;  // SCOWL size
    int id = 0;    // position in WordList::Words()
};

class WordList {
public:
    struct Limits {
        int maxSize = 60;
        int minLetters = 3;
        int maxLetters = 7;
    };

    // Reads "<spelling>-words.<size>" for both spellings and every SCOWL size
    // up to limits.maxSize; all of them must exist. Throws std::runtime_error.
    static WordList Load(const std::filesystem::path& scowlDir, const Limits& limits,
                         const WordFilter& blocklist);

    // Sorted by text.
    const std::vector<Word>& Words() const { return words_; }
    // 0 when the word is not in the list.
    int SizeOf(const std::string& word) const;
    // The words left out because the blocklist matches them, sorted by text.
    const std::vector<Word>& Blocked() const { return blocked_; }
    // The SCOWL files read, in reading order.
    const std::vector<std::string>& Sources() const { return sources_; }

private:
    std::vector<Word> words_;
    std::vector<Word> blocked_;  // id unused
    std::unordered_map<std::string, int> sizes_;
    std::vector<std::string> sources_;
};

}  // namespace levelgen
