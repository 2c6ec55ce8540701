// levelcheck: verifies the game's level records.
//
//   levelcheck [--blocklist FILE] [--bonus-only FILE] [--scowl DIR]
//              [--max-refused N] [--partial] DIR
//
// Checks every record of the 894 levels under DIR (with --partial only the
// ones present) and reports each problem as "<file>: <reason>". Files under
// DIR that are no level record are reported too. Across all records, the
// common SCOWL words (size 35 or less) that some wheel spells but its record
// neither asks for nor accepts are counted; more than N of them (10 by
// default) is a problem of DIR, and they are always listed. Exit status 0
// when all is well, 1 on any problem, 2 on a usage error.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/levelcheck/LevelChecker.h"
#include "tools/levelcheck/RecordReader.h"
#include "tools/levelcheck/RefusedWords.h"
#include "tools/levelgen/LevelTable.h"
#include "tools/levelgen/WordFilter.h"
#include "tools/levelgen/WordList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxRefused = 10;

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--blocklist FILE] [--bonus-only FILE] [--scowl DIR]\n"
                 "          [--max-refused N] [--partial] DIR\n"
                 "  --blocklist FILE   words that must not appear (default %s)\n"
                 "  --bonus-only FILE  words that must not be answers (default %s)\n"
                 "  --scowl DIR        SCOWL lists for the common words (default %s)\n"
                 "  --max-refused N    common words the records may refuse (default %d)\n"
                 "  --partial          check only the records present\n",
                 program, LEVELCHECK_BLOCKLIST, LEVELCHECK_BONUS_ONLY, LEVELCHECK_SCOWL,
                 kMaxRefused);
    return 2;
}

// "word (path and N more)" for the refusals, most widespread first.
std::string DescribeRefusals(const levelcheck::RefusedWords& refused) {
    std::vector<std::pair<std::string, levelcheck::RefusedWords::Refusal>> all(
        refused.Words().begin(), refused.Words().end());
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.second.records > b.second.records;
    });
    std::string out;
    for (const auto& [word, r] : all) {
        if (!out.empty()) out += ", ";
        out += word + " (" + r.firstRecord;
        if (r.records > 1) out += " and " + std::to_string(r.records - 1) + " more";
        out += ")";
    }
    return out;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    fs::path dir;
    fs::path blocklistFile = LEVELCHECK_BLOCKLIST;
    fs::path bonusOnlyFile = LEVELCHECK_BONUS_ONLY;
    fs::path scowl = LEVELCHECK_SCOWL;
    int maxRefused = kMaxRefused;
    bool partial = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--blocklist" && i + 1 < argc) {
            blocklistFile = argv[++i];
        } else if (a == "--bonus-only" && i + 1 < argc) {
            bonusOnlyFile = argv[++i];
        } else if (a == "--scowl" && i + 1 < argc) {
            scowl = argv[++i];
        } else if (a == "--max-refused" && i + 1 < argc) {
            std::string n = argv[++i];
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), maxRefused);
            if (ec != std::errc() || end != n.data() + n.size() || maxRefused < 0)
                return Usage(argv[0]);
        } else if (a == "--partial") {
            partial = true;
        } else if (dir.empty() && !a.starts_with("-")) {
            dir = a;
        } else {
            return Usage(argv[0]);
        }
    }
    if (dir.empty()) return Usage(argv[0]);
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "levelcheck: %s is not a directory\n", dir.c_str());
        return 2;
    }

    levelgen::WordFilter blocklist, bonusOnly;
    std::optional<levelgen::WordList> words;
    try {
        blocklist = levelgen::WordFilter::Load(blocklistFile);
        bonusOnly = levelgen::WordFilter::Load(bonusOnlyFile);
        // Read as levelgen reads them, so that the same abbreviations drop out.
        words = levelgen::WordList::Load(scowl, {.maxSize = levelgen::kListedWordSize}, {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelcheck: %s\n", e.what());
        return 2;
    }

    levelcheck::RefusedWords refused(*words);
    levelcheck::LevelChecker checker(blocklist, bonusOnly, &refused);
    int checked = 0, failures = 0;
    auto report = [&](const std::string& path, const std::string& reason) {
        std::printf("%s: %s\n", path.c_str(), reason.c_str());
        ++failures;
    };

    std::set<fs::path> expected;
    for (const auto& at : levelgen::AllLevels()) {
        std::string rel = levelgen::RecordPath(at);
        fs::path path = dir / rel;
        expected.insert(path.lexically_normal());
        auto text = ReadFile(path);
        if (!text) {
            if (!partial) report(path.string(), "record missing");
            continue;
        }
        ++checked;
        levelcheck::RawRecord record;
        std::string error;
        if (!levelcheck::ReadRecord(*text, record, error)) {
            report(path.string(), error);
            continue;
        }
        for (const auto& problem : checker.Check(at, record)) {
            report(path.string(), problem);
        }
    }

    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && !expected.contains(entry.path().lexically_normal())) {
            report(entry.path().string(), "not a level record of the game");
        }
    }

    int refusedCount = static_cast<int>(refused.Words().size());
    std::printf("levelcheck: %d common words refused on %d wheels%s%s\n", refusedCount,
                refused.Wheels(), refusedCount > 0 ? ": " : "", DescribeRefusals(refused).c_str());
    if (refusedCount > maxRefused) {
        report(dir.string(), std::to_string(refusedCount) +
                                 " common words that a wheel spells are refused, at most " +
                                 std::to_string(maxRefused) + " may be");
    }

    std::printf("levelcheck: %d records checked, %d problems\n", checked, failures);
    return failures == 0 ? 0 : 1;
}
