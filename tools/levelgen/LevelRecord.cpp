/*
 * Builds the record's JSON by hand: each word list becomes one string with | between its words,
 * which is then quoted and escaped like the wheel word.
 */
#include "tools/levelgen/LevelRecord.h"

#include <cstdio>

namespace levelgen {
namespace {

void AppendString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string Join(const std::vector<std::string>& words) {
    std::string joined;
    for (const auto& w : words) {
        // The separator goes only between words, so an empty list stays an empty string.
        if (!joined.empty()) joined += '|';
        joined += w;
    }
    return joined;
}

}  // namespace

std::string LevelRecord::ToJson() const {
    std::string out = "{\"word\":";
    AppendString(out, word);
    out += ",\"answers\":";
    AppendString(out, Join(answers));
    out += ",\"validWords\":";
    AppendString(out, Join(validWords));
    out += "}\n";
    return out;
}

}  // namespace levelgen
