#pragma once
// Reads one level record: a JSON object with exactly the string members
// "word", "answers" and "validWords", in any order, and nothing after it.
// The text is read with the game's JSON reader (no comments, no single
// quotes); this is the only place that knows the file is JSON.

#include <string>
#include <string_view>

namespace levelcheck {

struct RawRecord {
    std::string word;
    std::string answers;
    std::string validWords;
};

// False with a reason in `error` when the text is not such an object.
bool ReadRecord(std::string_view text, RawRecord& out, std::string& error);

}  // namespace levelcheck
