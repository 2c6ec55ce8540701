#pragma once
// Collects the common words that a wheel can spell but its level refuses:
// neither an answer nor a bonus word. A player who forms one is told it is
// no word, so the game as a whole may refuse only a handful of them.

#include <map>
#include <string>
#include <vector>

#include "tools/levelgen/AnagramIndex.h"
#include "tools/levelgen/LetterCounts.h"
#include "tools/levelgen/WordList.h"

namespace levelcheck {

class RefusedWords {
public:
    struct Refusal {
        std::string firstRecord;  // path of the first record refusing it
        int records = 0;          // how many records refuse it
    };

    // Of `words`, which must outlive this, those of SCOWL size
    // levelgen::kCommonWordSize or less count as common.
    explicit RefusedWords(const levelgen::WordList& words) : index_(words) {}

    // Notes the common words of three letters or more spelled from `wheel`
    // that `listed` (the record's answers and bonus words) leaves out.
    void Add(const std::string& record, const levelgen::LetterCounts& wheel,
             const std::vector<std::string>& listed);

    // Refused words by text.
    const std::map<std::string, Refusal>& Words() const { return words_; }
    int Wheels() const { return wheels_; }

private:
    levelgen::AnagramIndex index_;
    std::map<std::string, Refusal> words_;
    int wheels_ = 0;
};

}  // namespace levelcheck
