/*
 * Turns the tab-separated definitions asset into a map from word to meanings, and formats an entry
 * for display. Shared loads and parses the asset on first use and keeps the result for the
 * process. Parse drops a malformed line whole and goes on with the next. Find and Describe both
 * lower-case the word they are given, while Parse stores words as written, so the asset must list
 * them in lower case.
 */
#include "game/level/Definitions.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/puzzle/Letters.h"
#include "ui/lang/Texts.h"

namespace {

// An empty result marks an unknown tag, which makes Parse reject the line.
std::string PosName(std::string_view tag) {
    if (tag == "n") return "noun";
    if (tag == "v") return "verb";
    if (tag == "a") return "adjective";
    if (tag == "r") return "adverb";
    return "";
}

// Keeps empty fields, so "a", a tab and nothing more gives "a" and "". The views point into `line`
// and are valid only as long as its text.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

}  // namespace

Definitions Definitions::Parse(std::string_view text) {
    Definitions out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Accepts files with CRLF line ends; the carriage return would otherwise stick to the last
        // gloss.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        auto fields = Fields(line);
        Entry entry;
        // The shortest valid line has a word, one "@" group and one gloss.
        bool ok = fields.size() >= 3 && !fields[0].empty();
        for (size_t i = 1; ok && i < fields.size(); ++i) {
            std::string_view f = fields[i];
            if (!f.empty() && f[0] == '@') {
                // For "@n run" the space is at index 2, so the tag is the one character "n" and
                // the lemma is "run".
                size_t space = f.find(' ');
                std::string pos =
                    PosName(f.substr(1, space == std::string_view::npos ? space : space - 1));
                if (pos.empty() || space == std::string_view::npos)
                    ok = false;
                else
                    entry.push_back({pos, std::string(f.substr(space + 1)), {}});
            } else if (entry.empty() || f.empty()) {
                ok = false;
            } else {
                entry.back().senses.emplace_back(f);
            }
        }
        // Catches a group directly followed by another group or by the end of the line.
        for (const auto& m : entry)
            ok = ok && !m.senses.empty();
        // emplace keeps the first entry when a word occurs twice.
        if (ok) out.entries_.emplace(std::string(fields[0]), std::move(entry));
    }
    return out;
}

const Definitions& Definitions::Shared() {
    static const Definitions shared = [] {
        auto text = engine::Resources::ReadText("definitions/definitions.tsv");
        if (!text) {
            engine::Log::Warning("definitions: the asset definitions/definitions.tsv is missing");
            return Definitions{};
        }
        return Parse(*text);
    }();
    return shared;
}

const Definitions::Entry* Definitions::Find(std::string_view word) const {
    auto it = entries_.find(Letters::Lower(std::string(word)));
    return it == entries_.end() ? nullptr : &it->second;
}

std::string Definitions::Describe(std::string_view word, const Entry& entry) {
    const std::string lower = Letters::Lower(std::string(word));
    std::string out;
    for (const auto& m : entry) {
        if (!out.empty()) out += "\n\n";
        // The part of speech in the current language; the entries keep the
        // English name, since they are read once for the whole process.
        out += Texts::Get("pos." + m.pos);
        // For "ran" with the lemma "run" this adds " (run)"; for "run" itself it adds nothing.
        if (m.lemma != lower) out += " (" + m.lemma + ")";
        for (size_t i = 0; i < m.senses.size(); ++i)
            out += "\n" + std::to_string(i + 1) + ". " + m.senses[i];
    }
    return out;
}
