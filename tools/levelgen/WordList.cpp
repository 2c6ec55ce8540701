/*
 * Merges the SCOWL files into one sorted vocabulary. Load first gathers the abbreviations, then
 * reads the word files from the smallest size up, sending each accepted word to the listed or the
 * blocked map. The sorted maps then give the vectors their order and the ids their values, so the
 * result does not depend on the order of lines within a file.
 */
#include "tools/levelgen/WordList.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace levelgen {
namespace {

constexpr int kScowlSizes[] = {10, 20, 35, 40, 50, 55, 60, 70, 80, 95};
// Both spellings of a size are read before the next size, so a word found in either gets the
// smaller one.
constexpr const char* kSpellings[] = {"english", "american"};

bool IsPlain(std::string_view w) {
    return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Calls `take` with every line of a SCOWL file, without line endings. The
// files are Latin-1; accented bytes simply fail the a-z test later.
void ReadLines(const std::filesystem::path& file, const std::function<void(std::string&)>& take) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read SCOWL list");
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        take(line);
    }
}

}  // namespace

WordList WordList::Load(const std::filesystem::path& scowlDir, const Limits& limits,
                        const WordFilter& blocklist) {
    WordList list;

    // Abbreviation lists are optional per size; their lower-case entries
    // ("etc", "cum") never count as words even if a word list repeats them.
    std::set<std::string> abbreviations;
    for (int size : kScowlSizes) {
        // The sizes ascend, so the first one above the limit ends the loop. With a limit of 60 the
        // last size read is 60, and 70, 80 and 95 are skipped.
        if (size > limits.maxSize) break;
        for (const char* spelling : kSpellings) {
            auto file =
                scowlDir / (std::string(spelling) + "-abbreviations." + std::to_string(size));
            if (!std::filesystem::exists(file)) continue;
            ReadLines(file, [&](std::string& w) {
                if (IsPlain(w)) abbreviations.insert(w);
            });
        }
    }

    std::map<std::string, int> sizes, blocked;
    for (int size : kScowlSizes) {
        if (size > limits.maxSize) break;
        for (const char* spelling : kSpellings) {
            std::string name = std::string(spelling) + "-words." + std::to_string(size);
            list.sources_.push_back(name);
            ReadLines(scowlDir / name, [&](std::string& w) {
                int n = static_cast<int>(w.size());
                if (n < limits.minLetters || n > limits.maxLetters || !IsPlain(w)) return;
                // This works only because all abbreviation files were read before the first word
                // file.
                if (abbreviations.contains(w)) return;
                // emplace keeps the smaller size
                (blocklist.Matches(w) ? blocked : sizes).emplace(std::move(w), size);
            });
        }
    }

    list.words_.reserve(sizes.size());
    for (auto& [text, size] : sizes) {
        // The id is the vector's length before the insertion, which is the word's own index.
        list.words_.push_back({text, size, static_cast<int>(list.words_.size())});
    }
    for (const Word& w : list.words_) {
        list.sizes_.emplace(w.text, w.size);
    }
    for (auto& [text, size] : blocked) {
        list.blocked_.push_back({text, size, 0});
    }
    return list;
}

int WordList::SizeOf(const std::string& word) const {
    auto it = sizes_.find(word);
    // Real sizes start at 10, so 0 cannot be mistaken for one.
    return it == sizes_.end() ? 0 : it->second;
}

}  // namespace levelgen
