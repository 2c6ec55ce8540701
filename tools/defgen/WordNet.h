#pragma once
// Read access to the WordNet database files (index.<pos>, data.<pos> and
// <pos>.exc of one folder). Lookup follows WordNet's own base-form search:
// the word itself when it is a lemma, else the forms of the exception
// lists, else the detachment rules of its part of speech (dogs -> dog,
// tried -> try), keeping only forms that are lemmas.

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace defgen {

enum class Pos { Noun, Verb, Adjective, Adverb };
constexpr std::array<Pos, 4> kAllPos{Pos::Noun, Pos::Verb, Pos::Adjective, Pos::Adverb};

// The file suffix ("noun") and the short tag of the asset ("n").
const char* PosFileName(Pos pos);
const char* PosTag(Pos pos);

struct Meaning {
    Pos pos;
    std::string lemma;                 // the base form found
    int taggedSenses = 0;              // how often the lemma was seen in this sense set
    std::vector<std::string> glosses;  // most frequent sense first, examples removed
};

class WordNet {
public:
    // Reads every file of the folder; throws std::runtime_error on a missing
    // or malformed file.
    explicit WordNet(const std::filesystem::path& folder);

    // The meanings of `word` (lower case), one per part of speech that has
    // a base form of it, ordered by how often that use was seen (then noun,
    // verb, adjective, adverb); at most `maxSenses` glosses each.
    std::vector<Meaning> Lookup(const std::string& word, size_t maxSenses) const;

    // The gloss of a data line without its examples ("a dog; \"it barked\""
    // gives "a dog").
    static std::string CleanGloss(const std::string& dataLine);

private:
    struct IndexEntry {
        int taggedSenses = 0;
        std::vector<long> offsets;
    };
    struct PosData {
        std::unordered_map<std::string, IndexEntry> index;
        std::unordered_map<std::string, std::vector<std::string>> exceptions;
        std::string data;  // the whole data file; offsets point into it
    };
    std::vector<std::string> BaseForms(Pos pos, const std::string& word) const;
    std::string Gloss(Pos pos, long offset) const;

    std::array<PosData, 4> pos_;
};

}  // namespace defgen
