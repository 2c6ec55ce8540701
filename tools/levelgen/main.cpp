// levelgen: writes the game's 894 level records from the SCOWL word lists.
//
//   levelgen --out DIR [--scowl DIR] [--blocklist FILE]
//
// The output depends only on the word lists and the blocklist: running it
// twice gives byte-identical files.

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/levelgen/AnagramIndex.h"
#include "tools/levelgen/DifficultyCurve.h"
#include "tools/levelgen/LetterCounts.h"
#include "tools/levelgen/LevelPicker.h"
#include "tools/levelgen/LevelTable.h"
#include "tools/levelgen/WordFilter.h"
#include "tools/levelgen/WordList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kAnswerSize = levelgen::kCommonWordSize;  // answers: SCOWL "small" and below
constexpr int kValidSize = levelgen::kListedWordSize;  // bonus words: up to the spell-checking size

// The output folder is the one path without a default; main refuses to run while it is empty.
struct Options {
    fs::path out;
    fs::path scowl = "/usr/share/dict/scowl";
    fs::path blocklist = LEVELGEN_DATA "/blocklist.txt";
    fs::path bonusOnly = LEVELGEN_DATA "/bonus-only.txt";
};

// Returns the exit code 2 for main to pass on, which keeps a wrong command line apart from a
// failed run, which ends with 1.
int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s --out DIR [--scowl DIR] [--blocklist FILE] [--bonus-only FILE]\n"
                 "  --out DIR          where World_<w>/SubWorld_<s>/Level_<l>.json go\n"
                 "  --scowl DIR        SCOWL lists (default /usr/share/dict/scowl)\n"
                 "  --blocklist FILE   words never used (default %s/blocklist.txt)\n"
                 "  --bonus-only FILE  words kept off the board (default %s/bonus-only.txt)\n",
                 program, LEVELGEN_DATA, LEVELGEN_DATA);
    return 2;
}

// Creates missing parent folders and replaces an existing file. Failures are thrown, so main's
// handler ends the run at the first record that cannot be written.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings write errors to light while they can still be reported; the destructor
    // would drop them. A file that failed to open is caught by the same test.
    if (!out.flush()) throw std::runtime_error(path.string() + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Points at the field the option fills, or is null for an unknown argument. An option at
        // the very end, with no value after it, also leads to the usage text.
        fs::path* value = a == "--out"          ? &o.out
                          : a == "--scowl"      ? &o.scowl
                          : a == "--blocklist"  ? &o.blocklist
                          : a == "--bonus-only" ? &o.bonusOnly
                                                : nullptr;
        if (value != nullptr && i + 1 < argc) {
            *value = argv[++i];
        } else {
            return Usage(argv[0]);
        }
    }
    if (o.out.empty()) return Usage(argv[0]);

    try {
        auto start = std::chrono::steady_clock::now();
        // The filters are loaded first because the word list needs the blocklist. The avoid list
        // starts empty, since its words are known only once the word list has been read.
        levelgen::LevelPicker::Rules rules{.answerSize = kAnswerSize,
                                           .blocked = levelgen::WordFilter::Load(o.blocklist),
                                           .notAnswers = levelgen::WordFilter::Load(o.bonusOnly),
                                           .avoid = {}};
        // The other limits keep their defaults, so words have 3 to 7 letters.
        auto words = levelgen::WordList::Load(o.scowl, {.maxSize = kValidSize}, rules.blocked);
        levelgen::AnagramIndex index(words);
        for (const levelgen::Word& w : words.Blocked()) {
            // Only blocked words of size 35 or less restrict the wheels; one of size 40 is merely
            // never shown. The list admits only a-z words, so their letters can be counted.
            if (w.size <= levelgen::kCommonWordSize)
                rules.avoid.push_back(*levelgen::LetterCounts::Of(w.text));
        }
        // These counts have to be printed before the rules are moved into the picker below.
        std::fprintf(stderr,
                     "levelgen: %zu words from %zu SCOWL lists, %zu blocklist entries, "
                     "%zu common blocked words no wheel may spell\n",
                     words.Words().size(), words.Sources().size(), rules.blocked.Size(),
                     rules.avoid.size());

        auto levels = levelgen::AllLevels();
        levelgen::DifficultyCurve curve(static_cast<int>(levels.size()));
        levelgen::LevelPicker picker(words, index, std::move(rules));
        // Levels must be picked in play order: each pick uses up a wheel and makes its words
        // dearer for the levels that follow, so skipping or reordering levels changes the content
        // of later ones.
        for (size_t i = 0; i < levels.size(); ++i) {
            auto record = picker.Pick(curve.At(static_cast<int>(i)));
            WriteFile(o.out / levelgen::RecordPath(levels[i]), record.ToJson());
            // The first test also keeps the second from reading past the last level.
            bool worldDone = i + 1 == levels.size() || levels[i + 1].world != levels[i].world;
            if (worldDone) {
                std::fprintf(stderr, "levelgen: world %d written (%zu levels so far)\n",
                             levels[i].world, i + 1);
            }
        }

        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr,
                     "levelgen: %zu levels in %s, %d with fewer answers than the curve, "
                     "%d wheels left out for spelling a blocked word, %.2f s\n",
                     levels.size(), o.out.c_str(), picker.ShortLevels(), picker.AvoidedWheels(),
                     seconds);
    } catch (const std::exception& e) {
        // Records written before the error stay on disk.
        std::fprintf(stderr, "levelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
