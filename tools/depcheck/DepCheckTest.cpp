/*
 * Runs the dependency check, its table parsers and the exception comparison on small inputs held
 * in strings, without touching the disk. RunCase turns a Case into a graph on top of Base(), hands
 * Check a reader backed by an in-memory map, and boils the violations down to short strings that
 * are compared as a set. The remaining tests call the parsers and Compare directly, and pin down
 * exact message texts, line numbers and rejected inputs.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/depcheck/DepCheck.h"

namespace depcheck {
namespace {

// Rows are tried from the top and the first match wins, so the "*" row has to stay last: it would
// otherwise swallow wc_json and the rest. It also gives names such as test_a and wc_support a
// layer. The two rows of layer 2 differ in what they may link, which the adapter case relies on.
const char* const kLayers = R"(
leaf  0-6,leaf  *_fuzz
0     0         wc_json
1     0-1       wc_engine
2     0-1       wc_platform_*   # adapters
2     0-2       wc_online_*
3     0-3       wc_client_*
5     0-5       wc_game
app   0-6       wordconnect
leaf  0-6,leaf  *
)";

// The braces fill Target by position, so the order here must follow the order of its fields. The
// type is STATIC_LIBRARY even for the targets that stand for tests.
Target Lib(std::string name, std::vector<std::string> links, std::vector<std::string> sources = {},
           std::vector<std::string> headers = {}, std::vector<std::string> loose = {}) {
    return {std::move(name),    "STATIC_LIBRARY",   std::move(links),
            std::move(sources), std::move(headers), std::move(loose)};
}

// A small tree: json <- engine <- client_a, client_b; each library has one
// source and one header in its folder.
std::vector<Target> Base() {
    return {Lib("wc_json", {}, {"json/J.cpp"}, {"json/J.h"}),
            Lib("wc_engine", {"wc_json"}, {"engine/E.cpp"}, {"engine/E.h"}),
            Lib("wc_client_a", {"wc_engine"}, {"client/a/A.cpp"}, {"client/a/A.h"}),
            Lib("wc_client_b", {"wc_engine"}, {"client/b/B.cpp"}, {"client/b/B.h"})};
}

// The fields are filled by position in the table below, and {} leaves a part unchanged from the
// base tree.
struct Case {
    const char* name;
    std::vector<Target> extra;                              // added to Base()
    std::map<std::string, std::vector<std::string>> links;  // more links of Base() targets
    std::map<std::string, std::string> files;  // beyond the base's own, which include nothing
    std::set<std::string> expected;            // "<edge> | <message start>"
};

// Extra links go in while the graph holds just the Base() targets, so a key in `links` that names
// no base target has no effect; targets in `extra` bring their own links.
std::set<std::string> RunCase(const Case& test) {
    Graph graph;
    graph.targets = Base();
    for (Target& target : graph.targets) {
        // The two arms of the conditional differ in kind, so it yields a temporary vector, which
        // the range-for keeps alive until the loop ends.
        for (const std::string& link : test.links.count(target.name) ? test.links.at(target.name)
                                                                     : std::vector<std::string>{}) {
            target.links.push_back(link);
        }
    }
    graph.targets.insert(graph.targets.end(), test.extra.begin(), test.extra.end());
    std::map<std::string, std::string> files = {
        {"json/J.cpp", ""},     {"json/J.h", ""},
        {"engine/E.cpp", ""},   {"engine/E.h", "#include \"json/J.h\"\n"},
        {"client/a/A.cpp", ""}, {"client/a/A.h", ""},
        {"client/b/B.cpp", ""}, {"client/b/B.h", ""}};
    // Assignment rather than insertion, so a case can replace the text of a base file, as several
    // do with client/a/A.h.
    for (const auto& [path, text] : test.files)
        files[path] = text;
    // A path missing from the map reads as a file that does not exist. Cases use this freely:
    // tests/s/S.cpp is listed as a source but has no text.
    const auto violations = Check(graph, Layers::Parse(kLayers), [&](const std::string& path) {
        auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
    // A set ignores the order of the violations, and also merges those that share an edge and a
    // message start.
    std::set<std::string> out;
    for (const Violation& violation : violations) {
        // Cuts the message at its first colon: "client/a/A.h:2: #include ..." leaves
        // "client/a/A.h". Link messages in the table have no colon, so find gives npos and substr
        // keeps them whole.
        out.insert(violation.edge + " | " +
                   violation.message.substr(0, violation.message.find(':')));
    }
    return out;
}

TEST(DepCheck, FindsTheViolationsOfSmallGraphs) {
    // In the upward case wc_game and wc_engine link each other, yet one violation is expected,
    // because a cycle counts only within one layer. In the loose case Shot.h includes
    // client/a/A.h: test_a links wc_client_a and passes, test_b does not and is reported at
    // Shot.h, and test_c does not even link wc_support, so it is reported at its own include and
    // Shot.h is not followed for it.
    const std::vector<Case> cases = {
        {"clean graph: links down, includes of linked libraries, transitively too",
         {Lib("test_a", {"wc_client_a"}, {"tests/a/T.cpp"})},
         {},
         {{"tests/a/T.cpp",
           "#include <vector>\n#include \"client/a/A.h\"\n  #  include \"json/J.h\"\n"}},
         {}},
        {"upward link across layers",
         {Lib("wc_game", {"wc_engine"})},
         {{"wc_engine", {"wc_game"}}},
         {},
         {"wc_engine -> wc_game | upward link wc_engine -> wc_game"}},
        {"cycle among leaves",
         {Lib("wc_support", {"test_a"}), Lib("test_a", {"wc_support"})},
         {},
         {},
         {"wc_support -> test_a | cyclic link wc_support -> test_a (cycle wc_support -> test_a -> "
          "wc_support)",
          "test_a -> wc_support | cyclic link test_a -> wc_support (cycle test_a -> wc_support -> "
          "test_a)"}},
        {"adapter linking its own layer",
         {Lib("wc_online_x", {"wc_engine"}), Lib("wc_platform_x", {"wc_online_x"})},
         {},
         {},
         {"wc_platform_x -> wc_online_x | link outside the allowed layers wc_platform_x -> "
          "wc_online_x"}},
        {"cycle within one layer, every link of it",
         {},
         {{"wc_client_a", {"wc_client_b"}}, {"wc_client_b", {"wc_client_a"}}},
         {},
         {"wc_client_a -> wc_client_b | cyclic link wc_client_a -> wc_client_b (cycle wc_client_a "
          "-> "
          "wc_client_b -> wc_client_a)",
          "wc_client_b -> wc_client_a | cyclic link wc_client_b -> wc_client_a (cycle wc_client_b "
          "-> "
          "wc_client_a -> wc_client_b)"}},
        {"a library's header including a library it does not link",
         {},
         {},
         {{"client/a/A.h", "#include \"client/b/B.h\"\n"}},
         {"wc_client_a -> wc_client_b | client/a/A.h"}},
        {"a test including through a header of no library",
         {Lib("test_a", {"wc_engine"}, {"tests/a/T.cpp"})},
         {},
         {{"tests/a/T.cpp", "#include \"tests/f/Fixture.h\"\n"},
          {"tests/f/Fixture.h", "#include \"engine/E.h\"\n\n#include \"client/b/B.h\"\n"}},
         {"test_a -> wc_client_b | tests/f/Fixture.h"}},
        {"a loose header of a linked library is checked where it is included",
         {Lib("wc_support", {"wc_engine"}, {"tests/s/S.cpp"}, {"tests/s/S.h"}, {"tests/s/Shot.h"}),
          Lib("test_a", {"wc_support", "wc_client_a"}, {"tests/a/T.cpp"}),
          Lib("test_b", {"wc_support"}, {"tests/b/T.cpp"}), Lib("test_c", {}, {"tests/c/T.cpp"})},
         {},
         {{"tests/s/Shot.h", "#include \"client/a/A.h\"\n"},
          {"tests/a/T.cpp", "#include \"tests/s/Shot.h\"\n"},
          {"tests/b/T.cpp", "#include \"tests/s/Shot.h\"\n"},
          {"tests/c/T.cpp", "#include \"tests/s/Shot.h\"\n"}},
         {"test_b -> wc_client_a | tests/s/Shot.h", "test_c -> wc_support | tests/c/T.cpp"}},
        {"an include relative to the including file",
         {},
         {},
         {{"client/a/A.cpp", "#include \"../b/B.h\"\n"}},
         {"wc_client_a -> wc_client_b | client/a/A.cpp"}},
        {"a sanitized copy compiles a library's sources and links copies",
         {Lib("wc_json_fuzz", {}, {"json/J.cpp"}),
          Lib("wc_engine_fuzz", {"wc_json_fuzz"}, {"engine/E.cpp"})},
         {},
         {{"engine/E.cpp", "#include \"engine/E.h\"\n#include \"json/J.h\"\n"}},
         {}},
        {"leaves link leaves but not the program",
         {Lib("wc_support", {"wc_engine"}), Lib("wordconnect", {"wc_client_a"}),
          Lib("test_a", {"wc_support", "wordconnect"})},
         {},
         {},
         {"test_a -> wordconnect | upward link test_a -> wordconnect"}},
    };
    for (const Case& test : cases) {
        // EXPECT lets the remaining cases run after a failure, and the name tells which one
        // failed.
        EXPECT_EQ(RunCase(test), test.expected) << test.name;
    }
}

TEST(DepCheck, MessagesNameTheFileLineAndLayers) {
    // The include stands on the second line, behind a comment, so the expected ":2:" shows that
    // skipped lines are counted. Of this Case only `files` is used.
    Case test{
        "", {}, {}, {{"client/a/A.h", "// the other module\n#include \"client/b/B.h\"\n"}}, {}};
    Graph graph;
    graph.targets = Base();
    // Just two files exist for this reader; the other sources and headers of Base() read as
    // missing and must add no violation.
    const auto violations = Check(graph, Layers::Parse(kLayers), [&](const std::string& path) {
        return path == "client/a/A.h"   ? std::optional<std::string>(test.files.at(path))
               : path == "client/b/B.h" ? std::optional<std::string>("")
                                        : std::nullopt;
    });
    // Must be an ASSERT, since the next check indexes the first element.
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(
        violations[0].message,
        "client/a/A.h:2: #include \"client/b/B.h\" is a header of wc_client_b (layer 3, may link "
        "0,1,2,3), which wc_client_a (layer 3, may link 0,1,2,3) does not link");
}

TEST(DepCheck, ExceptionsCoverViolationsAndMustStillOccur) {
    // The edge c -> d occurs twice with different messages, to show that one list entry covers
    // every violation of its edge.
    const std::vector<Violation> violations = {{"a -> b", "upward link a -> b"},
                                               {"c -> d", "cyclic link c -> d"},
                                               {"c -> d", "cyclic link c -> d again"}};
    // Indentation, a missing space around the arrow and a trailing comment do not matter: "c->d"
    // matches the edge "c -> d".
    EXPECT_EQ(Compare(violations, ReadExceptions("a -> b\n  c->d   # a cycle\n")),
              std::vector<std::string>{});
    // Both messages of the uncovered edge come back, in the order of the violations.
    EXPECT_EQ(Compare(violations, ReadExceptions("# only one\na -> b\n")),
              (std::vector<std::string>{"cyclic link c -> d", "cyclic link c -> d again"}));
    EXPECT_EQ(Compare(violations, ReadExceptions("a -> b\nc -> d\n\ne -> f\n")),
              std::vector<std::string>{
                  "exceptions line 4: \"e -> f\" no longer occurs; remove it from the list"});
    EXPECT_EQ(Compare(violations, ReadExceptions("a -> b\nc -> d\na -> b\n")),
              std::vector<std::string>{"exceptions line 3: \"a -> b\" is listed twice"});
}

TEST(DepCheck, TablesRejectMalformedLines) {
    // In turn: no arrow, a single word, an empty right side, an empty left side, and two words
    // before the arrow.
    for (const char* text : {"a b\n", "a\n", "a -> \n", "-> b\n", "a b -> c\n"}) {
        EXPECT_THROW(ReadExceptions(text), std::runtime_error) << text;
    }
    // The first row has no pattern, the second a range that runs downwards.
    for (const char* text : {"1 0-1\n", "1 3-2 wc_x\n"}) {
        EXPECT_THROW(Layers::Parse(text), std::runtime_error) << text;
    }
}

TEST(DepCheck, LayerRowsFirstMatchAndRanges) {
    const Layers layers = Layers::Parse(kLayers);
    const struct {
        const char* target;
        const char* layer;
    } rows[] = {{"wc_json", "0"},        {"wc_json_fuzz", "leaf"}, {"wc_platform_sdl", "2"},
                {"wc_online_http", "2"}, {"test_json", "leaf"},    {"wordconnect", "app"}};
    for (const auto& row : rows) {
        // Stops the test before the next line would dereference null.
        ASSERT_NE(layers.Find(row.target), nullptr) << row.target;
        EXPECT_EQ(layers.Find(row.target)->layer, row.layer) << row.target;
    }
    // The range "0-3" is inclusive at both ends and is stored as single layer names.
    EXPECT_EQ(layers.Find("wc_client_x")->allowed, (std::vector<std::string>{"0", "1", "2", "3"}));
    // Without a "*" row a target can be left without a rule, and Find then returns null.
    EXPECT_EQ(Layers::Parse("1 0 x\n").Find("y"), nullptr);
    // The star may span underscores, here "a_b". The pattern must cover the whole text, so the
    // "er" left over in the next line makes it fail.
    EXPECT_TRUE(GlobMatch("wc_*_fuzz", "wc_a_b_fuzz"));
    EXPECT_FALSE(GlobMatch("wc_*_fuzz", "wc_a_fuzzer"));
}

TEST(DepCheck, ReadsTheGraphFile) {
    // The second target leaves out "loose", which must read as an empty list and not as an error.
    const Graph graph = ReadGraph(R"({"root": "/src", "targets": [
        {"name": "wc_json", "type": "STATIC_LIBRARY", "links": [], "sources": ["json/J.cpp"],
         "headers": ["json/J.h"], "loose": ["json/Fwd.h"]},
        {"name": "test_json", "type": "EXECUTABLE", "links": ["wc_json"], "sources": [], "headers": []}]})");
    EXPECT_EQ(graph.root, "/src");
    ASSERT_EQ(graph.targets.size(), 2u);
    EXPECT_EQ(graph.targets[0].headers, std::vector<std::string>{"json/J.h"});
    EXPECT_EQ(graph.targets[0].loose, std::vector<std::string>{"json/Fwd.h"});
    EXPECT_TRUE(graph.targets[1].loose.empty());
    EXPECT_EQ(graph.targets[1].links, std::vector<std::string>{"wc_json"});
    // In turn: an array at the top level, a number in place of the target list, a number among the
    // links, a target without a name, and an object that is cut off.
    for (const char* text : {"[]", "{\"targets\": 1}",
                             "{\"targets\": [{\"name\": \"x\", \"links\": [1], "
                             "\"sources\": [], \"headers\": []}]}",
                             "{\"targets\": [{\"links\": []}]}", "{"}) {
        EXPECT_THROW(ReadGraph(text), std::runtime_error) << text;
    }
}

}  // namespace
}  // namespace depcheck
