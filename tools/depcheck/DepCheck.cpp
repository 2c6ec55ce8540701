/*
 * Checks a build graph against layer rules and reports the links and includes that break them. The
 * parsers turn text into a graph, an ordered rule list and a list of accepted exceptions, and
 * throw on malformed input. Check first groups targets into link cycles, then judges each link
 * between known targets, then follows includes through the files supplied by the reader callback.
 * Each violation carries an edge string "from -> to", and Compare joins violations and exceptions
 * on exactly that text, so both sides must format it alike.
 */
#include "tools/depcheck/DepCheck.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "json/Json.h"

namespace depcheck {

using namespace VelaPlugin::Data::Json;

namespace {

// The key must be present: a missing value is an error just like one of another type, while an
// empty array is fine. Callers with an optional key have to test for it first, as ReadGraph does
// for "loose".
std::vector<std::string> Strings(const JObjectPtr& object, const char* key,
                                 const std::string& where) {
    std::vector<std::string> out;
    JTokenPtr value = (*object)[key];
    if (!value || !value->IsArray()) {
        throw std::runtime_error(where + ": \"" + key + "\" is not an array");
    }
    for (const JTokenPtr& item : *value->AsArray()) {
        std::optional<std::string> text = item ? item->GetString() : std::nullopt;
        if (!text) {
            throw std::runtime_error(where + ": \"" + key + "\" holds a non-string");
        }
        out.push_back(*text);
    }
    return out;
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The lines of `text` without "#" comments, numbered from 1.
std::vector<std::pair<int, std::string>> TableLines(std::string_view text) {
    std::vector<std::pair<int, std::string>> out;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line. Blank lines are dropped
        // but still counted, so the numbers in error messages match the file.
        std::string content = Trim(std::string_view(line).substr(0, line.find('#')));
        if (!content.empty()) out.emplace_back(number, content);
    }
    return out;
}

// Accepts digits only, with no sign or space, and rejects empty text. Callers use it to guard
// std::stoi.
bool IsNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// "a/./b/../c" -> "a/c"; empty when the path leaves the root.
std::string Normalize(std::string_view path) {
    // Empty parts are dropped, so a leading slash has no effect: "/x.h" gives "x.h". Check relies
    // on this when it joins an empty folder, "/" and an include path.
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        std::string part(path.substr(at, slash - at));
        if (part == "..") {
            // Nothing is left to go up from, so the path leaves the root; the caller takes the
            // empty result as no candidate.
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::string Folder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

struct Include {
    int line;
    std::string path;
};

std::vector<Include> Includes(const std::string& text) {
    // Static, so the expression is compiled once. It is anchored at the line start and allows only
    // spaces before '#', so a directive behind "//" is not matched. Quoted and angled includes are
    // treated alike. Conditionals are not evaluated, so an include in any #if branch counts.
    static const std::regex directive(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
    std::vector<Include> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, directive)) out.push_back({number, match[1]});
    }
    return out;
}

// A null rule stands for a target that no pattern matched, which is what Layers::Find returns for
// it.
std::string Describe(const LayerRule* rule) {
    if (!rule) return "no layer";
    std::string allowed;
    for (const std::string& layer : rule->allowed) {
        if (!allowed.empty()) allowed += ",";
        allowed += layer;
    }
    return "layer " + rule->layer + ", may link " + allowed;
}

}  // namespace

Graph ReadGraph(std::string_view text) {
    JObjectPtr top;
    // Parse errors are rethrown with a "graph: " prefix so the message names the input. A null
    // result is a separate failure, tested below.
    try {
        top = JObject::Parse(text);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("graph: ") + error.what());
    }
    if (!top) throw std::runtime_error("graph: not an object");
    Graph graph;
    if (JTokenPtr root = (*top)["root"]; root && root->IsString()) graph.root = *root->GetString();
    JTokenPtr targets = (*top)["targets"];
    if (!targets || !targets->IsArray())
        throw std::runtime_error("graph: \"targets\" is not an array");
    for (const JTokenPtr& item : *targets->AsArray()) {
        if (!item || !item->IsObject())
            throw std::runtime_error("graph: a target is not an object");
        JObjectPtr object = item->AsObject();
        Target target;
        JTokenPtr name = (*object)["name"];
        if (!name || !name->IsString()) throw std::runtime_error("graph: a target has no name");
        target.name = *name->GetString();
        // Built only after the name is known, so that errors in the lists below can say which
        // target they belong to.
        const std::string where = "graph: target " + target.name;
        JTokenPtr type = (*object)["type"];
        target.type = type && type->IsString() ? *type->GetString() : std::string();
        target.links = Strings(object, "links", where);
        target.sources = Strings(object, "sources", where);
        target.headers = Strings(object, "headers", where);
        // Unlike the three lists above, this one may be absent or null and then stays empty; any
        // other value must be an array of strings.
        if (JTokenPtr loose = (*object)["loose"]; loose && !loose->IsNone()) {
            target.loose = Strings(object, "loose", where);
        }
        graph.targets.push_back(std::move(target));
    }
    return graph;
}

// The whole text must match, and '*' stands for any run of characters, including none. For "a*c"
// against "abc", 'a' matches, then the star tries "bc" and fails, skips 'b', and matches "c".
bool GlobMatch(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern.front() == '*') {
        // The bound includes size() so that a star can take all the remaining text, or match at
        // its end: "lib*" matches "lib".
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (GlobMatch(pattern.substr(1), text.substr(skip))) return true;
        }
        return false;
    }
    return !text.empty() && pattern.front() == text.front() &&
           GlobMatch(pattern.substr(1), text.substr(1));
}

Layers Layers::Parse(std::string_view text) {
    Layers layers;
    for (const auto& [number, content] : TableLines(text)) {
        std::istringstream in(content);
        LayerRule rule;
        rule.line = number;
        std::string allowed;
        in >> rule.layer >> allowed;
        // A line such as "3 1-3 net* http" gives layer "3", the allowed layers 1, 2 and 3, and two
        // patterns. Too few columns leave the patterns empty, so the check below also catches a
        // missing layer or allowed list.
        for (std::string pattern; in >> pattern;)
            rule.patterns.push_back(pattern);
        const std::string where = "layers line " + std::to_string(number);
        if (rule.patterns.empty()) {
            throw std::runtime_error(where + ": expected <layer> <allowed layers> <targets>");
        }
        std::istringstream list(allowed);
        for (std::string item; std::getline(list, item, ',');) {
            // Only digits on both sides of the first dash make a range, and both ends are
            // included. Anything else with a dash, such as "my-layer", is kept as a layer name.
            std::size_t dash = item.find('-');
            if (dash != std::string::npos && IsNumber(item.substr(0, dash)) &&
                IsNumber(item.substr(dash + 1))) {
                int first = std::stoi(item.substr(0, dash));
                int last = std::stoi(item.substr(dash + 1));
                if (first > last) throw std::runtime_error(where + ": empty range " + item);
                for (int layer = first; layer <= last; ++layer)
                    rule.allowed.push_back(std::to_string(layer));
            } else if (!item.empty()) {
                rule.allowed.push_back(item);
            }
        }
        // File order is kept, as Find gives earlier rules precedence.
        layers.rules_.push_back(std::move(rule));
    }
    return layers;
}

// The first matching rule wins, so a narrow pattern must stand above a wider one that also covers
// it. The returned pointer refers into rules_ and holds only while this object exists unchanged.
const LayerRule* Layers::Find(std::string_view target) const {
    for (const LayerRule& rule : rules_) {
        for (const std::string& pattern : rule.patterns) {
            if (GlobMatch(pattern, target)) return &rule;
        }
    }
    return nullptr;
}

bool Layers::Allows(const LayerRule& from, const LayerRule& to) const {
    // Layers are compared as text, so "01" and "1" differ. A layer may link to itself only if its
    // own list says so.
    return std::find(from.allowed.begin(), from.allowed.end(), to.layer) != from.allowed.end();
}

std::vector<Exception> ReadExceptions(std::string_view text) {
    std::vector<Exception> out;
    for (const auto& [number, content] : TableLines(text)) {
        // Without an arrow both names stay empty, so a single test below rejects that line along
        // with a missing side.
        std::size_t arrow = content.find("->");
        std::string from =
            arrow == std::string::npos ? std::string() : Trim(content.substr(0, arrow));
        std::string to =
            arrow == std::string::npos ? std::string() : Trim(content.substr(arrow + 2));
        if (from.empty() || to.empty() || from.find(' ') != std::string::npos ||
            to.find(' ') != std::string::npos) {
            throw std::runtime_error("exceptions line " + std::to_string(number) +
                                     ": expected \"<from> -> <to>\", got \"" + content + "\"");
        }
        // Rebuilt with single spaces around the arrow, so "a->b" in the list becomes "a -> b", the
        // form Check produces.
        out.push_back({from + " -> " + to, number});
    }
    return out;
}

std::vector<Violation> Check(const Graph& graph, const Layers& layers, const FileReader& read) {
    std::vector<Violation> out;
    // Holds the targets of this graph only. Links to names not found here are skipped throughout
    // the check. If a name occurs twice, the later target replaces the earlier one.
    std::unordered_map<std::string, const Target*> byName;
    for (const Target& target : graph.targets)
        byName[target.name] = &target;

    // Strongly connected components of the link graph (Tarjan).
    std::unordered_map<std::string, int> index, low, component;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int counter = 0;
    int components = 0;
    std::function<void(const Target&)> visit = [&](const Target& target) {
        // index is the order of discovery; low is the smallest index found reachable through the
        // targets still on the stack.
        index[target.name] = low[target.name] = counter++;
        stack.push_back(target.name);
        onStack.insert(target.name);
        for (const std::string& link : target.links) {
            auto found = byName.find(link);
            if (found == byName.end()) continue;
            if (!index.count(link)) {
                visit(*found->second);
                low[target.name] = std::min(low[target.name], low[link]);
            } else if (onStack.count(link)) {
                // A visited link that has left the stack belongs to a finished component and must
                // not lower this value, or separate components would merge.
                low[target.name] = std::min(low[target.name], index[link]);
            }
        }
        // Nothing earlier is reachable, so this target and all above it on the stack form one
        // component. For a -> b -> a, a gets index 0 and b index 1; the link back lowers b to 0,
        // so b is not closed alone and both are popped when a finishes.
        if (low[target.name] == index[target.name]) {
            std::string member;
            do {
                member = stack.back();
                stack.pop_back();
                onStack.erase(member);
                component[member] = components;
            } while (member != target.name);
            ++components;
        }
    };
    // One start may not reach every target, so each one still unvisited begins a new search.
    for (const Target& target : graph.targets) {
        if (!index.count(target.name)) visit(target);
    }
    // A shortest path of links from `from` to `to` inside one component.
    auto cyclePath = [&](const std::string& from, const std::string& to) {
        // Also serves as the visited set. The start points to itself, so a target linking itself
        // gives a path of one step.
        std::map<std::string, std::string> previous;
        std::deque<std::string> queue{from};
        previous[from] = from;
        while (!queue.empty() && !previous.count(to)) {
            std::string at = queue.front();
            queue.pop_front();
            for (const std::string& link : byName.at(at)->links) {
                if (byName.count(link) && component[link] == component[from] &&
                    !previous.count(link)) {
                    previous[link] = at;
                    queue.push_back(link);
                }
            }
        }
        std::vector<std::string> steps{to};
        // Walks back from the end to the start. The at() finds each step because two members of
        // one component can always reach each other inside it.
        while (steps.back() != from)
            steps.push_back(previous.at(steps.back()));
        std::reverse(steps.begin(), steps.end());
        return steps;
    };

    // The links.
    for (const Target& target : graph.targets) {
        const LayerRule* from = layers.Find(target.name);
        for (const std::string& link : target.links) {
            if (!byName.count(link)) continue;
            const LayerRule* to = layers.Find(link);
            const std::string edge = target.name + " -> " + link;
            const std::string layersText =
                target.name + " (" + Describe(from) + "), " + link + " (" + Describe(to) + ")";
            // A target without a rule fails here too, but is never called upward. From layer 2 a
            // forbidden link to 3 is upward, while one from 3 to 1 is outside the allowed layers.
            if (!from || !to || !layers.Allows(*from, *to)) {
                // The named layers (leaves, the programs) are above the
                // numbered ones.
                bool upward =
                    from && to &&
                    (!IsNumber(to->layer) ||
                     (IsNumber(from->layer) && std::stoi(to->layer) > std::stoi(from->layer)));
                out.push_back({edge, std::string(upward ? "upward link "
                                                        : "link outside the allowed layers ") +
                                         edge + ": " + layersText});
            } else if (component[link] == component[target.name] && from->layer == to->layer) {
                // Within one layer; a cycle through layers is broken at its
                // upward link, reported above.
                std::string cycle = target.name;
                // The path runs from the linked target back to this one, which closes the circle:
                // for a -> b with b -> c -> a, the text is "a -> b -> c -> a".
                for (const std::string& step : cyclePath(link, target.name))
                    cycle += " -> " + step;
                out.push_back(
                    {edge, "cyclic link " + edge + " (cycle " + cycle + "): " + layersText});
            }
        }
    }

    // The includes.
    std::unordered_map<std::string, std::string> headerOwner;  // header -> library
    std::unordered_map<std::string, std::string> sourceOwner;  // source -> library
    // These headers are also in headerOwner; being listed here lets them be followed as part of an
    // including target that links their library.
    std::set<std::string> loose;
    for (const Target& target : graph.targets) {
        // Only a target that lists headers counts as a library, so the sources of a plain program
        // get no owner. With emplace, the first target to list a file owns it.
        if (target.headers.empty() && target.loose.empty()) continue;
        for (const std::string& header : target.headers)
            headerOwner.emplace(header, target.name);
        for (const std::string& header : target.loose) {
            headerOwner.emplace(header, target.name);
            loose.insert(header);
        }
        for (const std::string& source : target.sources)
            sourceOwner.emplace(source, target.name);
    }
    std::unordered_map<std::string, std::optional<std::string>> files;
    // Reads each path at most once and remembers failures as well. The returned reference stays
    // valid while later calls add files, since an unordered_map does not move its elements when it
    // grows; the loop below depends on that while it holds a file's content.
    auto text = [&](const std::string& path) -> const std::optional<std::string>& {
        auto found = files.find(path);
        if (found == files.end()) found = files.emplace(path, read(path)).first;
        return found->second;
    };
    for (const Target& target : graph.targets) {
        // What the target links, directly or not, and the libraries whose
        // sources any of those compile (a sanitized copy of a library).
        std::set<std::string> provided;
        // The search starts at the target itself, so its own headers count as provided. The
        // reached set keeps link cycles from looping and shared dependencies from being queued
        // twice.
        std::deque<const Target*> queue{&target};
        std::set<std::string> reached{target.name};
        while (!queue.empty()) {
            const Target* at = queue.front();
            queue.pop_front();
            provided.insert(at->name);
            for (const std::string& source : at->sources) {
                if (auto owner = sourceOwner.find(source); owner != sourceOwner.end()) {
                    // Adds the owner alone; what that library links is not followed from here.
                    provided.insert(owner->second);
                }
            }
            for (const std::string& link : at->links) {
                if (byName.count(link) && reached.insert(link).second)
                    queue.push_back(byName.at(link));
            }
        }
        // Loose headers are not queued at the start. They are examined only when an include leads
        // to them.
        std::deque<std::string> work(target.sources.begin(), target.sources.end());
        work.insert(work.end(), target.headers.begin(), target.headers.end());
        // Starts with the files already queued, so each file is scanned once per target even when
        // headers include each other.
        std::set<std::string> seen(work.begin(), work.end());
        while (!work.empty()) {
            const std::string file = work.front();
            work.pop_front();
            const std::optional<std::string>& content = text(file);
            if (!content) continue;
            for (const Include& include : Includes(*content)) {
                std::string resolved;
                // The including file's folder is tried before the root. From "a/b.cpp", an include
                // of "c.h" looks for "a/c.h" and then "c.h".
                for (const std::string& candidate :
                     {Normalize(Folder(file) + "/" + include.path), Normalize(include.path)}) {
                    if (!candidate.empty() && text(candidate)) {
                        resolved = candidate;
                        break;
                    }
                }
                // An include the reader cannot find under either path, as is usual for a system
                // header, is ignored.
                if (resolved.empty() || resolved == file) continue;
                // There are three outcomes: the header is followed as the target's own, reported
                // because its library is not provided, or accepted. An accepted header is not
                // followed here, because it is scanned in the pass over its owning library.
                auto owner = headerOwner.find(resolved);
                if (owner == headerOwner.end() ||
                    (loose.count(resolved) && provided.count(owner->second))) {
                    // A header of no library, or one its library's sources
                    // do not use: checked as part of the including target.
                    if (seen.insert(resolved).second) work.push_back(resolved);
                } else if (!provided.count(owner->second)) {
                    out.push_back({target.name + " -> " + owner->second,
                                   file + ":" + std::to_string(include.line) + ": #include \"" +
                                       include.path + "\" is a header of " + owner->second + " (" +
                                       Describe(layers.Find(owner->second)) + "), which " +
                                       target.name + " (" + Describe(layers.Find(target.name)) +
                                       ") does not link"});
                }
            }
        }
    }
    return out;
}

// One exception covers every violation with the same edge, whether it came from a link or from
// several includes. An empty result means that the two lists agree.
std::vector<std::string> Compare(const std::vector<Violation>& violations,
                                 const std::vector<Exception>& exceptions) {
    std::vector<std::string> failures;
    std::map<std::string, const Exception*> listed;
    for (const Exception& exception : exceptions) {
        // The first entry stays in the map when an edge is repeated; the repeat is itself a
        // failure.
        if (!listed.emplace(exception.edge, &exception).second) {
            failures.push_back("exceptions line " + std::to_string(exception.line) + ": \"" +
                               exception.edge + "\" is listed twice");
        }
    }
    std::set<std::string> occurring;
    for (const Violation& violation : violations) {
        occurring.insert(violation.edge);
        // Reported once per violation, so an unlisted edge with three offending includes gives
        // three messages.
        if (!listed.count(violation.edge)) failures.push_back(violation.message);
    }
    // Exceptions that match nothing fail as well, so an entry has to go once its violation is
    // gone. The map yields them sorted by edge, not in file order.
    for (const auto& [edge, exception] : listed) {
        if (!occurring.count(edge)) {
            failures.push_back("exceptions line " + std::to_string(exception->line) + ": \"" +
                               edge + "\" no longer occurs; remove it from the list");
        }
    }
    return failures;
}

}  // namespace depcheck
