/*
 * Reduces words to letter counts, so spelling one word from another becomes 26 number comparisons.
 */
#include "tools/levelgen/LetterCounts.h"

namespace levelgen {

std::optional<LetterCounts> LetterCounts::Of(std::string_view word) {
    LetterCounts c;
    for (char ch : word) {
        if (ch < 'a' || ch > 'z') return std::nullopt;
        ++c.counts_[ch - 'a'];
        ++c.size_;
    }
    return c;
}

bool LetterCounts::Contains(const LetterCounts& part) const {
    for (size_t i = 0; i < counts_.size(); ++i) {
        if (part.counts_[i] > counts_[i]) return false;
    }
    return true;
}

// Equal for two words exactly when they are anagrams, which makes it usable as a map key: "noon"
// gives "nnoo".
std::string LetterCounts::Key() const {
    std::string key;
    key.reserve(size_);
    for (size_t i = 0; i < counts_.size(); ++i) {
        key.append(counts_[i], static_cast<char>('a' + i));
    }
    return key;
}

}  // namespace levelgen
