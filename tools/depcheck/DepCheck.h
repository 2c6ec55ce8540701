#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace depcheck {

// One of our targets as the build describes it (build/depcheck/graph.json,
// written by cmake/StageHeaders.cmake): its direct links to other targets
// of ours, its source files and, for a library with an include root of its
// own, the headers that root holds. Paths are relative to the repository
// root.
struct Target {
    std::string name;
    std::string type;
    std::vector<std::string> links;
    std::vector<std::string> sources;
    std::vector<std::string> headers;
    // Headers of the root that its own sources do not include; what they
    // include is checked where they are included.
    std::vector<std::string> loose;
};

struct Graph {
    std::string root;
    std::vector<Target> targets;
};

// Parses the graph file; throws std::runtime_error naming what is wrong.
Graph ReadGraph(std::string_view text);

// A row of the layer table: the layer of the targets whose names match one
// of `patterns` ("*" matches any run of characters) and the layers they may
// link. Layers are numbers from the bottom, or a name ("leaf", "app").
struct LayerRule {
    std::string layer;
    std::vector<std::string> allowed;  // layer names; "a-b" ranges expanded
    std::vector<std::string> patterns;
    int line = 0;
};

class Layers {
public:
    // One rule a line: "<layer> <allowed,...> <pattern> ...", "#" starts a
    // comment. Throws std::runtime_error on a malformed line.
    static Layers Parse(std::string_view text);
    // The first rule that matches `target`, or null.
    const LayerRule* Find(std::string_view target) const;
    bool Allows(const LayerRule& from, const LayerRule& to) const;

private:
    std::vector<LayerRule> rules_;
};

bool GlobMatch(std::string_view pattern, std::string_view text);

// The known exceptions: one "from -> to" edge a line, "#" comments.
struct Exception {
    std::string edge;
    int line = 0;
};
std::vector<Exception> ReadExceptions(std::string_view text);

// A problem found in the graph. `edge` ("from -> to") is what an exception
// names: a link for layer and cycle problems, a target and the library of
// a header it includes without linking for include problems.
struct Violation {
    std::string edge;
    std::string message;
};

// Reads a file by its path relative to the repository root; nullopt when
// there is no such file.
using FileReader = std::function<std::optional<std::string>(const std::string&)>;

// Every upward link, link outside the allowed layers, link on a cycle
// within one layer, and include of a header of a library the including
// target does not link directly or transitively (its own sources' headers
// are followed too when no library owns them).
std::vector<Violation> Check(const Graph& graph, const Layers& layers, const FileReader& read);

// The failures once the exceptions are taken off: violations not on the
// list, and list entries that no violation matches any more.
std::vector<std::string> Compare(const std::vector<Violation>& violations,
                                 const std::vector<Exception>& exceptions);

}  // namespace depcheck
