/*
 * Tallies refusals across records: each call adds one record to every common word its wheel spells
 * but `listed` lacks, and raises the wheel count once, however many words were refused.
 */
#include "tools/levelcheck/RefusedWords.h"

#include <algorithm>

namespace levelcheck {

void RefusedWords::Add(const std::string& record, const levelgen::LetterCounts& wheel,
                       const std::vector<std::string>& listed) {
    bool refusesAny = false;
    for (const levelgen::Word* w : index_.SubWords(wheel, 3)) {
        if (w->size > levelgen::kCommonWordSize) continue;
        if (std::find(listed.begin(), listed.end(), w->text) != listed.end()) continue;
        Refusal& r = words_[w->text];
        if (r.records++ == 0) r.firstRecord = record;
        refusesAny = true;
    }
    if (refusesAny) ++wheels_;
}

}  // namespace levelcheck
