#pragma once
// Short definitions of the words of the levels, read from the asset
// "definitions/definitions.tsv" (compiled from WordNet by tools/defgen).
// A line holds a word and, per part of speech, the base form it was found
// under and the first senses:
//   word TAB @pos lemma TAB gloss TAB gloss ... TAB @pos lemma TAB gloss ...
// Lines starting with '#' are comments. A line without a "@" group or with a
// group without glosses is skipped.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Definitions {
public:
    struct Meaning {
        std::string pos;    // "noun", "verb", "adjective", "adverb"
        std::string lemma;  // the base form the senses belong to
        std::vector<std::string> senses;
    };
    using Entry = std::vector<Meaning>;

    static Definitions Parse(std::string_view text);
    // The asset, read once per process (empty when it is missing).
    static const Definitions& Shared();

    // Looked up in lower case; nothing when the word has no definition.
    const Entry* Find(std::string_view word) const;
    size_t size() const { return entries_.size(); }

    // The text of the definition dialog: per meaning its part of speech (with
    // the base form when it differs from `word`) and the numbered senses.
    static std::string Describe(std::string_view word, const Entry& entry);

private:
    std::map<std::string, Entry, std::less<>> entries_;
};
