/*
 * Loads the index, exception and data files of all four parts of speech into memory in the
 * constructor, then answers lookups from there without going back to the disk. A lookup turns the
 * word into known lemmas, takes the byte offsets stored under the first of them, and cuts each
 * gloss out of the raw data text at its offset. Each part of speech yields at most one meaning,
 * and a final sort puts the meanings in order. Lookups are const and only read the shared pos_
 * tables.
 */
#include "tools/defgen/WordNet.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace defgen {
namespace {

// Binary mode avoids newline translation, so a position in the returned string equals the file
// offset that Gloss relies on. An empty file gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// WordNet's detachment rules: suffix to remove, ending to put in its place.
struct Rule {
    const char* suffix;
    const char* ending;
};
// Order matters in these tables: Lookup uses only the first lemma found, so an earlier rule wins
// over a later one.
constexpr Rule kNounRules[] = {{"s", ""},      {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                               {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
constexpr Rule kVerbRules[] = {{"s", ""},   {"ies", "y"}, {"es", "e"},  {"es", ""},
                               {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr Rule kAdjectiveRules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

std::vector<Rule> RulesFor(Pos pos) {
    switch (pos) {
        case Pos::Noun: return {std::begin(kNounRules), std::end(kNounRules)};
        case Pos::Verb: return {std::begin(kVerbRules), std::end(kVerbRules)};
        case Pos::Adjective: return {std::begin(kAdjectiveRules), std::end(kAdjectiveRules)};
        case Pos::Adverb: return {};
    }
    return {};
}

bool EndsWith(const std::string& s, const std::string& end) {
    // The size test must come first, or the subtraction would wrap around for a word shorter than
    // the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

const char* PosFileName(Pos pos) {
    switch (pos) {
        case Pos::Noun: return "noun";
        case Pos::Verb: return "verb";
        case Pos::Adjective: return "adj";
        case Pos::Adverb: return "adv";
    }
    return "";
}

const char* PosTag(Pos pos) {
    switch (pos) {
        case Pos::Noun: return "n";
        case Pos::Verb: return "v";
        case Pos::Adjective: return "a";
        case Pos::Adverb: return "r";
    }
    return "";
}

WordNet::WordNet(const std::filesystem::path& folder) {
    for (Pos pos : kAllPos) {
        PosData& d = pos_[size_t(pos)];
        const std::string name = PosFileName(pos);
        // index: lemma pos synset_cnt p_cnt [ptr]{p_cnt} sense_cnt tagsense_cnt offset{synset_cnt}
        std::istringstream index(ReadAll(folder / ("index." + name)));
        for (std::string line; std::getline(index, line);) {
            if (line.empty() || line[0] == ' ') continue;  // the licence header
            // For example "dog n 3 1 @ 3 6 ..." has 3 synsets and 1 pointer symbol; the symbol is
            // skipped, then 3 senses and 6 tagged ones are read, and three offsets follow.
            std::istringstream f(line);
            std::string lemma, p;
            int synsets = 0, pointers = 0, senses = 0, tagged = 0;
            f >> lemma >> p >> synsets >> pointers;
            for (int i = 0; i < pointers; ++i)
                f >> p;
            f >> senses >> tagged;
            IndexEntry e;
            e.taggedSenses = tagged;
            for (int i = 0; i < synsets; ++i) {
                long offset = 0;
                if (f >> offset) e.offsets.push_back(offset);
            }
            // A missing or non-numeric field leaves the stream failed, so this one test covers the
            // whole line, including fewer offsets than announced. A count of zero is caught by the
            // empty list.
            if (!f || e.offsets.empty())
                throw std::runtime_error("index." + name + ": malformed line: " + line);
            d.index.emplace(std::move(lemma), std::move(e));
        }
        std::istringstream exc(ReadAll(folder / (name + ".exc")));
        for (std::string line; std::getline(exc, line);) {
            std::istringstream f(line);
            std::string form, base;
            f >> form;
            // The entry is created inside the loop, so a blank line or a form without a base adds
            // nothing. A form on several lines collects all its bases.
            while (f >> base)
                d.exceptions[form].push_back(base);
        }
        d.data = ReadAll(folder / ("data." + name));
    }
}

std::vector<std::string> WordNet::BaseForms(Pos pos, const std::string& word) const {
    const PosData& d = pos_[size_t(pos)];
    std::vector<std::string> out;
    // Drops candidates that are not lemmas of this part of speech, so every returned form is a key
    // of d.index.
    auto add = [&](const std::string& form) {
        if (d.index.count(form) && std::find(out.begin(), out.end(), form) == out.end())
            out.push_back(form);
    };
    add(word);
    if (!out.empty()) return out;
    if (auto it = d.exceptions.find(word); it != d.exceptions.end())
        for (const auto& base : it->second)
            add(base);
    if (!out.empty()) return out;
    // The length test keeps a word that is nothing but the suffix from shrinking to an empty stem.
    // For "larger" the first rule gives "larg", which is no lemma, and "er" to "e" then gives
    // "large".
    for (const Rule& r : RulesFor(pos))
        if (EndsWith(word, r.suffix) && word.size() > std::string(r.suffix).size())
            add(word.substr(0, word.size() - std::string(r.suffix).size()) + r.ending);
    return out;
}

std::string WordNet::CleanGloss(const std::string& dataLine) {
    size_t bar = dataLine.find(" | ");
    if (bar == std::string::npos) return "";
    std::string gloss = dataLine.substr(bar + 3);
    // Pieces separated by "; "; examples are the quoted ones.
    std::vector<std::string> kept;
    size_t start = 0;
    // The bound includes size() because a gloss ending in "; " leaves start there; substr then
    // gives an empty piece, which is dropped.
    while (start <= gloss.size()) {
        size_t end = gloss.find("; ", start);
        std::string piece = gloss.substr(start, end == std::string::npos ? end : end - start);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\r'))
            piece.pop_back();
        if (!piece.empty() && piece[0] != '"') kept.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    std::string out;
    for (const auto& k : kept)
        out += (out.empty() ? "" : "; ") + k;
    // The asset separates fields by tabs.
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

std::string WordNet::Gloss(Pos pos, long offset) const {
    const std::string& data = pos_[size_t(pos)].data;
    if (offset < 0 || size_t(offset) >= data.size()) return "";
    size_t end = data.find('\n', size_t(offset));
    // The offset is taken as the start of a line. A last line without a newline runs to the end of
    // the text.
    return CleanGloss(data.substr(size_t(offset), end == std::string::npos ? end : end - offset));
}

std::vector<Meaning> WordNet::Lookup(const std::string& word, size_t maxSenses) const {
    std::vector<Meaning> out;
    for (Pos pos : kAllPos) {
        std::vector<std::string> bases = BaseForms(pos, word);
        if (bases.empty()) continue;
        // at() cannot throw here, since BaseForms returns only keys of this index.
        const IndexEntry& e = pos_[size_t(pos)].index.at(bases[0]);
        Meaning m{pos, bases[0], e.taggedSenses, {}};
        for (long offset : e.offsets) {
            // Counts the glosses kept, not the offsets tried, so an empty gloss does not use up
            // one of the senses.
            if (m.glosses.size() >= maxSenses) break;
            std::string g = Gloss(pos, offset);
            if (!g.empty()) m.glosses.push_back(std::move(g));
        }
        if (!m.glosses.empty()) out.push_back(std::move(m));
    }
    // A form that is itself a lemma goes before one that is only inflected
    // ("ones" is first of all "one"), then the more frequent use.
    std::stable_sort(out.begin(), out.end(), [&word](const Meaning& a, const Meaning& b) {
        // Equal entries keep the order of kAllPos because the sort is stable. With "box" tagged 7
        // times as a verb and 3 as a noun, the verb comes first.
        bool da = a.lemma == word, db = b.lemma == word;
        if (da != db) return da;
        return a.taggedSenses > b.taggedSenses;
    });
    return out;
}

}  // namespace defgen
