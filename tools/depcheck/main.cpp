// depcheck: checks the build's dependency graph against the layer table
// and the list of known exceptions.
//
//   depcheck --graph <build>/depcheck/graph.json --layers layers.txt
//            --exceptions exceptions.txt [--print]
//
// Exits 0 when every violation is on the list and every list entry still
// occurs; else prints each problem and exits 1. --print writes the edges of
// all violations in the list's format instead (to start or review a list).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "tools/depcheck/DepCheck.h"

namespace {

// Gives nullopt when the file cannot be opened; an empty file gives an empty string, so Check can
// tell the two apart. Binary mode keeps the bytes as they are on disk.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// For the three input files, which must exist; main catches the exception and exits 2.
std::string MustRead(const std::string& path) {
    std::optional<std::string> text = ReadFile(path);
    if (!text) throw std::runtime_error("cannot read " + path);
    return *text;
}

// Exit code 2 keeps bad usage and unreadable input apart from 1, which means the check itself
// failed.
int Usage() {
    std::cerr << "usage: depcheck --graph <graph.json> --layers <layers.txt> "
                 "--exceptions <exceptions.txt> [--print]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--print") {
            print = true;
        } else if ((arg == "--graph" || arg == "--layers" || arg == "--exceptions") &&
                   i + 1 < argc) {
            // Takes the next argument as the value and steps over it. An option in last place has
            // no value and ends in Usage(); a repeated one overwrites the earlier value.
            options[arg] = argv[++i];
        } else {
            return Usage();
        }
    }
    // Only three keys can get into the map, so a size of 3 means that each was given. This holds
    // for --print too.
    if (options.size() != 3) return Usage();
    try {
        const depcheck::Graph graph = depcheck::ReadGraph(MustRead(options["--graph"]));
        const depcheck::Layers layers = depcheck::Layers::Parse(MustRead(options["--layers"]));
        const std::string exceptionsFile = options["--exceptions"];
        const auto exceptions = depcheck::ReadExceptions(MustRead(exceptionsFile));
        const std::string root = graph.root + "/";
        // Paths in the graph are relative to the repository root, so the reader puts the root in
        // front.
        const auto violations = depcheck::Check(
            graph, layers, [&](const std::string& path) { return ReadFile(root + path); });
        if (print) {
            // The map sorts the edges and prints each once, however many violations share it; a
            // list with repeated edges would be rejected by Compare.
            std::map<std::string, std::string> edges;
            for (const auto& violation : violations)
                edges.emplace(violation.edge, violation.message);
            for (const auto& [edge, message] : edges)
                std::cout << edge << "\n";
            return 0;
        }
        const auto failures = depcheck::Compare(violations, exceptions);
        for (const std::string& failure : failures) {
            // Calling rfind from position 0 tests for a prefix. Compare's messages about list
            // entries give just a line number, so the file name is added to them.
            std::cerr << (failure.rfind("exceptions line", 0) == 0 ? exceptionsFile + ": " : "")
                      << failure << "\n";
        }
        if (!failures.empty()) {
            std::cerr << "depcheck: " << failures.size()
                      << " problem(s); a new violation is fixed in the "
                      << "build, not added to " << exceptionsFile << "\n";
            return 1;
        }
        // Counts direct links as the graph lists them.
        std::size_t links = 0;
        for (const auto& target : graph.targets)
            links += target.links.size();
        std::cout << "depcheck: " << graph.targets.size() << " targets, " << links << " links; "
                  << exceptions.size() << " known exceptions, all still occurring\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "depcheck: " << error.what() << "\n";
        return 2;
    }
}
