// The WordNet reader on a tiny database written by the test: base forms
// (the word itself, the exception lists, the detachment rules), sense order
// and limits, the order of the parts of speech, and glosses without their
// examples.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tools/defgen/WordNet.h"

namespace {

namespace fs = std::filesystem;
using defgen::Pos;
using defgen::WordNet;

struct Synset {
    std::string lemma;
    std::string gloss;
};

// Writes data.<pos> with the synsets at their byte offsets and index.<pos>
// with each lemma's synsets (tagged count as given), under the licence
// header lines WordNet files start with.
void WritePos(const fs::path& dir, const char* name,
              const std::vector<std::pair<Synset, int>>& synsets,
              const std::map<std::string, std::string>& exceptions = {}) {
    const std::string header = "  1 licence text\n  2 more licence\n";
    std::string data = header;
    std::map<std::string, std::pair<int, std::vector<size_t>>> index;
    for (const auto& [s, tagged] : synsets) {
        const size_t offset = data.size();
        char off[16];
        std::snprintf(off, sizeof off, "%08zu", offset);
        data += std::string(off) + " 05 n 01 " + s.lemma + " 0 000 | " + s.gloss + "  \n";
        auto& e = index[s.lemma];
        e.first += tagged;
        e.second.push_back(offset);
    }
    std::string idx = header;
    for (const auto& [lemma, e] : index) {
        idx += lemma + " n " + std::to_string(e.second.size()) + " 1 @ " +
               std::to_string(e.second.size()) + " " + std::to_string(e.first);
        for (size_t o : e.second) {
            char off[16];
            std::snprintf(off, sizeof off, " %08zu", o);
            idx += off;
        }
        idx += "  \n";
    }
    std::string exc;
    for (const auto& [form, base] : exceptions)
        exc += form + " " + base + "\n";
    std::ofstream(dir / (std::string("data.") + name)) << data;
    std::ofstream(dir / (std::string("index.") + name)) << idx;
    std::ofstream(dir / (std::string(name) + ".exc")) << exc;
}

class WordNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("defgen-wordnet-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        WritePos(dir_, "noun",
                 {{{"dog", "a domestic animal; \"the dog barked\""}, 5},
                  {{"dog", "a dull person"}, 1},
                  {{"dog", "a third sense"}, 0},
                  {{"goose", "a web-footed bird"}, 2},
                  {{"box", "a container"}, 3},
                  {{"one", "the smallest whole number"}, 9}},
                 {{"geese", "goose"}});
        WritePos(dir_, "verb",
                 {{{"dog", "go after"}, 1},
                  {{"try", "make an effort"}, 4},
                  {{"box", "put into a box"}, 7}});
        WritePos(dir_, "adj", {{{"one", "being a single unit"}, 2}, {{"large", "big"}, 3}});
        WritePos(dir_, "adv", {});
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WordNetTest, BaseFormsSensesAndPartsOfSpeech) {
    WordNet wn(dir_);
    struct Case {
        const char* word;
        std::vector<std::string> expect;  // "pos lemma: gloss | gloss"
    } cases[] = {
        // The most often seen use first; two senses at most; examples cut.
        {"dog", {"n dog: a domestic animal | a dull person", "v dog: go after"}},
        {"dogs", {"n dog: a domestic animal | a dull person", "v dog: go after"}},
        {"geese", {"n goose: a web-footed bird"}},  // exception list
        {"tries", {"v try: make an effort"}},       // "ies" -> "y"
        {"tried", {}},                              // WordNet leaves this to its exception list
        {"boxes", {"v box: put into a box", "n box: a container"}},
        {"larger", {"a large: big"}},
        // A form that is a lemma itself goes before an inflected reading.
        {"ones", {"n one: the smallest whole number"}},
        {"one", {"n one: the smallest whole number", "a one: being a single unit"}},
        {"cat", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const auto& m : wn.Lookup(c.word, 2)) {
            std::string s = std::string(defgen::PosTag(m.pos)) + " " + m.lemma + ":";
            for (size_t i = 0; i < m.glosses.size(); ++i)
                s += (i ? " | " : " ") + m.glosses[i];
            got.push_back(s);
        }
        EXPECT_EQ(got, c.expect) << c.word;
    }
}

TEST(WordNetGloss, ExamplesAndTrailingSpaceAreRemoved) {
    struct Case {
        const char* line;
        const char* gloss;
    } cases[] = {
        {"0001 05 n 01 a 0 000 | first; second; \"an example\"; \"another\"  ", "first; second"},
        {"0001 05 n 01 a 0 000 | only \"quoted\" inside\r", "only \"quoted\" inside"},
        {"0001 05 n 01 a 0 000 | \"just an example\"", ""},
        {"0001 05 n 01 a 0 000 no gloss", ""},
        {"0001 05 n 01 a 0 000 | a\ttab", "a tab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordNet::CleanGloss(c.line), c.gloss) << c.line;
}

TEST(WordNetFiles, AMissingFileIsAnError) {
    EXPECT_THROW(WordNet(fs::temp_directory_path() / "defgen-no-such-folder"), std::runtime_error);
}

}  // namespace
