#pragma once
// The rules every level record must meet, checked one record at a time:
// wheel and words made of a-z, every word spelled from the wheel letters,
// some answer using all of them, no word twice, each board column ending
// with its longest answer, no blocked word, answer counts within bounds
// (tighter for the first sub-world), and no two levels with the same wheel
// letters.

#include <map>
#include <string>
#include <vector>

#include "tools/levelcheck/RecordReader.h"
#include "tools/levelgen/LevelTable.h"
#include "tools/levelgen/WordFilter.h"

namespace levelcheck {

class LevelChecker {
public:
    // `blocklist` must outlive the checker.
    explicit LevelChecker(const levelgen::WordFilter& blocklist) : blocklist_(blocklist) {}

    // The problems of one record, empty when it is fine. Records are
    // remembered to report a wheel that an earlier record already used.
    std::vector<std::string> Check(const levelgen::LevelAddress& at, const RawRecord& record);

private:
    const levelgen::WordFilter& blocklist_;
    std::map<std::string, std::string> wheels_;  // sorted letters -> record path
};

}  // namespace levelcheck
