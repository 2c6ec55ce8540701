#include "tools/levelgen/AnagramIndex.h"

#include <algorithm>

namespace levelgen {

AnagramIndex::AnagramIndex(const WordList& words) {
    // Words() is sorted, so each group comes out sorted by text.
    for (const Word& w : words.Words()) {
        byKey_[LetterCounts::Of(w.text)->Key()].push_back(&w);
    }
}

const std::vector<const Word*>& AnagramIndex::Anagrams(const std::string& key) const {
    static const std::vector<const Word*> kNone;
    auto it = byKey_.find(key);
    return it == byKey_.end() ? kNone : it->second;
}

std::vector<const Word*> AnagramIndex::SubWords(const LetterCounts& letters, int minLetters) const {
    std::vector<const Word*> out;
    std::string key;
    Walk(letters, 0, key, minLetters, out);
    std::sort(out.begin(), out.end(), [](const Word* a, const Word* b) {
        if (a->text.size() != b->text.size()) return a->text.size() < b->text.size();
        return a->text < b->text;
    });
    return out;
}

// Chooses, letter by letter, how many copies of it the sub-multiset takes;
// `key` is the sorted sub-multiset built so far.
void AnagramIndex::Walk(const LetterCounts& letters, int letter, std::string& key, int minLetters,
                        std::vector<const Word*>& out) const {
    if (letter == 26) {
        if (static_cast<int>(key.size()) >= minLetters) {
            const auto& found = Anagrams(key);
            out.insert(out.end(), found.begin(), found.end());
        }
        return;
    }
    size_t base = key.size();
    for (int n = 0; n <= letters.Count(letter); ++n) {
        if (n > 0) key.push_back(static_cast<char>('a' + letter));
        Walk(letters, letter + 1, key, minLetters, out);
    }
    key.resize(base);
}

}  // namespace levelgen
