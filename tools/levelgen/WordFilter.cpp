/*
 * Reads a word list into two sets, exact words and prefixes, and tests words against both. Load
 * only fetches the bytes and leaves the work to Parse, passing the file name along for error
 * messages. Parse stops at the first bad entry, so a filter is returned only when the whole text
 * was valid.
 */
#include "tools/levelgen/WordFilter.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace levelgen {
namespace {

bool IsLowerWord(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

}  // namespace

WordFilter WordFilter::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot read the word list");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

WordFilter WordFilter::Parse(std::string_view text, const std::string& origin) {
    WordFilter list;
    int lineNo = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // Without a final newline the last line still counts, and the empty rest ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;

        bool prefix = line.back() == '*';
        if (prefix) line.remove_suffix(1);
        // A lone * is empty by now and is refused; as an empty prefix it would stand for every
        // word.
        if (!IsLowerWord(line)) {
            throw std::runtime_error(origin + ":" + std::to_string(lineNo) +
                                     ": an entry is a-z letters, optionally ending in *");
        }
        (prefix ? list.prefixes_ : list.words_).emplace(line);
    }
    return list;
}

bool WordFilter::Matches(std::string_view word) const {
    if (words_.contains(word)) return true;
    // Looks up each leading part: "cats" tries c, ca, cat and cats, so a prefix also matches
    // itself.
    for (size_t n = 1; n <= word.size(); ++n) {
        if (prefixes_.contains(word.substr(0, n))) return true;
    }
    return false;
}

}  // namespace levelgen
