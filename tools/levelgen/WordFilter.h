#pragma once
// A set of words read from a list file, used for the blocklist of offensive
// words and for the words kept off the board. One entry a line: a lower-case
// word matches itself only, a word followed by "*" matches every word that
// starts with it. Blank lines and lines starting with "#" are comments.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace levelgen {

class WordFilter {
public:
    // Throws std::runtime_error naming the file and line of a bad entry, or
    // when the file cannot be read.
    static WordFilter Load(const std::filesystem::path& file);
    static WordFilter Parse(std::string_view text, const std::string& origin);

    bool Matches(std::string_view word) const;
    size_t Size() const { return words_.size() + prefixes_.size(); }

private:
    std::set<std::string, std::less<>> words_;
    std::set<std::string, std::less<>> prefixes_;
};

}  // namespace levelgen
