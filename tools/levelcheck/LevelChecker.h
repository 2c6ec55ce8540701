#pragma once
// The rules every level record must meet, checked one record at a time:
// wheel and words made of a-z, every word spelled from the wheel letters,
// some answer using all of them, no word twice, each board column ending
// with its longest answer, no blocked word, no answer that is kept off the
// board, answer counts within bounds (tighter for the first sub-world), and
// no two levels with the same wheel letters. The common words a wheel spells
// but its record refuses are handed to a RefusedWords collector.

#include <map>
#include <string>
#include <vector>

#include "tools/levelcheck/RecordReader.h"
#include "tools/levelcheck/RefusedWords.h"
#include "tools/levelgen/LevelTable.h"
#include "tools/levelgen/WordFilter.h"

namespace levelcheck {

class LevelChecker {
public:
    // `blocklist` (never used), `bonusOnly` (never an answer) and `refused`
    // (optional) must outlive the checker.
    LevelChecker(const levelgen::WordFilter& blocklist, const levelgen::WordFilter& bonusOnly,
                 RefusedWords* refused = nullptr)
        : blocklist_(blocklist), bonusOnly_(bonusOnly), refused_(refused) {}

    // The problems of one record, empty when it is fine. Records are
    // remembered to report a wheel that an earlier record already used.
    std::vector<std::string> Check(const levelgen::LevelAddress& at, const RawRecord& record);

private:
    const levelgen::WordFilter& blocklist_;
    const levelgen::WordFilter& bonusOnly_;
    RefusedWords* refused_;
    std::map<std::string, std::string> wheels_;  // sorted letters -> record path
};

}  // namespace levelcheck
