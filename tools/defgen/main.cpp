// defgen: compiles the definitions of the words the levels use from the
// WordNet database into one small asset.
//
//   defgen --out DIR [--levels DIR] [--wordnet DIR] [--licence FILE]
//          [--undefined FILE]
//
// DIR receives definitions.tsv and the WordNet licence. Each line of the
// asset after the '#' header is one word:
//   word TAB @pos lemma TAB gloss TAB gloss ... TAB @pos lemma TAB gloss ...
// with pos one of n, v, a, r and the glosses in WordNet's sense order. The
// answers no definition was found for are written to --undefined (one a
// line). The output depends only on its inputs: two runs give the same bytes.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json/JObject.h"
#include "json/JToken.h"
#include "tools/defgen/WordNet.h"
#include "tools/levelgen/LevelTable.h"

namespace fs = std::filesystem;
using VelaPlugin::Data::Json::JObject;

namespace {

constexpr size_t kSensesPerPos = 2;
constexpr size_t kPosPerWord = 2;

struct Options {
    fs::path out;
    fs::path levels = DEFGEN_ROOT "/assets/levels";
    fs::path wordnet = "/usr/share/wordnet";
    fs::path licence = "/usr/share/doc/wordnet-base/copyright";
    fs::path undefined;
};

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s --out DIR [--levels DIR] [--wordnet DIR] [--licence FILE] "
                 "[--undefined FILE]\n",
                 program);
    return 2;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error(path.string() + ": cannot write");
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream s(list);
    while (std::getline(s, piece, '|'))
        if (!piece.empty()) {
            std::transform(piece.begin(), piece.end(), piece.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            out.push_back(piece);
        }
    return out;
}

std::string Member(const JObject& o, const char* name, const fs::path& file) {
    auto value = o[name]->GetString();
    if (!value) throw std::runtime_error(file.string() + ": no text member \"" + name + "\"");
    return *value;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        fs::path* value = a == "--out"         ? &o.out
                          : a == "--levels"    ? &o.levels
                          : a == "--wordnet"   ? &o.wordnet
                          : a == "--licence"   ? &o.licence
                          : a == "--undefined" ? &o.undefined
                                               : nullptr;
        if (value == nullptr || i + 1 >= argc) return Usage(argv[0]);
        *value = argv[++i];
    }
    if (o.out.empty()) return Usage(argv[0]);

    try {
        std::set<std::string> answers, words;
        for (const auto& address : levelgen::AllLevels()) {
            fs::path file = o.levels / levelgen::RecordPath(address);
            auto record = JObject::Parse(ReadAll(file));
            if (!record) throw std::runtime_error(file.string() + ": not a JSON object");
            for (auto& w : Split(Member(*record, "answers", file))) {
                answers.insert(w);
                words.insert(w);
            }
            for (auto& w : Split(Member(*record, "validWords", file)))
                words.insert(w);
        }

        defgen::WordNet wordnet(o.wordnet);
        std::string asset =
            "# Definitions of the level words from WordNet 3.0 (see LICENSE-WordNet.txt).\n"
            "# word<TAB>@pos lemma<TAB>gloss...; pos: n noun, v verb, a adjective, r adverb\n";
        std::string undefined;
        size_t defined = 0, undefinedAnswers = 0;
        for (const auto& w : words) {
            auto meanings = wordnet.Lookup(w, kSensesPerPos);
            if (meanings.size() > kPosPerWord) meanings.resize(kPosPerWord);
            if (meanings.empty()) {
                if (answers.count(w)) {
                    undefined += w + "\n";
                    ++undefinedAnswers;
                }
                continue;
            }
            ++defined;
            asset += w;
            for (const auto& m : meanings) {
                asset += "\t@" + std::string(defgen::PosTag(m.pos)) + " " + m.lemma;
                for (const auto& g : m.glosses)
                    asset += "\t" + g;
            }
            asset += "\n";
        }
        WriteFile(o.out / "definitions.tsv", asset);
        WriteFile(o.out / "LICENSE-WordNet.txt", ReadAll(o.licence));
        if (!o.undefined.empty()) WriteFile(o.undefined, undefined);
        std::fprintf(stderr,
                     "defgen: %zu words in the levels (%zu answers), %zu defined, "
                     "%zu answers without a definition, %zu bytes\n",
                     words.size(), answers.size(), defined, undefinedAnswers, asset.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "defgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
