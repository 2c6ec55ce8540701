/*
 * Turns the text of one record into a RawRecord in two steps: a token walk gathers the members
 * into a map by name, then ReadRecord moves the three known ones out and refuses whatever is left.
 * Parse errors arrive as exceptions and wrong shapes as false returns, and both end as false with
 * a reason in `error`. After a failure `out` may already hold some of the fields.
 */
#include "tools/levelcheck/RecordReader.h"

#include <map>

#include "json/JsonException.h"
#include "json/JsonReader.h"

namespace levelcheck {
namespace {

using VelaPlugin::Data::Json::JsonException;
using VelaPlugin::Data::Json::JsonReader;
using VelaPlugin::Data::Json::JsonToken;

// The reader's fixed text for input that ends inside the top-level value.
constexpr std::string_view kEndedInside = "Input doesn't evaluate to proper JSON text";

std::string Text(const JsonReader& r) {
    const auto* s = std::get_if<std::string_view>(&r.Value());
    return s ? std::string(*s) : std::string();
}

// Walks the tokens of one object of strings into `members`.
bool ReadMembers(JsonReader& r, std::map<std::string, std::string>& members, bool& inObject,
                 std::string& error) {
    if (!r.Read()) {
        error = "expected '{' at the end";
        return false;
    }
    if (r.Token() != JsonToken::ObjectStart) {
        error = "not a JSON object";
        return false;
    }
    // Set only past the opening brace, so the catch in ReadRecord can tell a cut-off object from
    // text that never began one.
    inObject = true;
    while (r.Read()) {
        if (r.Token() == JsonToken::ObjectEnd) {
            if (r.Read()) {
                error = "text after the object";
                return false;
            }
            return true;
        }
        std::string name = Text(r);
        // The name is copied out first because this Read moves on to the value. A number or a
        // nested object stops here.
        if (!r.Read() || r.Token() != JsonToken::String) {
            error = "member \"" + name + "\" is not a string";
            return false;
        }
        // emplace keeps the first value and returns false for a repeated name, where an assignment
        // would silently overwrite it.
        if (!members.emplace(name, Text(r)).second) {
            error = "member \"" + name + "\" appears twice";
            return false;
        }
    }
    error = "expected '}' at the end";
    return false;
}

}  // namespace

bool ReadRecord(std::string_view text, RawRecord& out, std::string& error) {
    std::map<std::string, std::string> members;
    bool inObject = false;
    JsonReader reader(text);
    reader.SetAllowComments(false);
    reader.SetAllowSingleQuotedStrings(false);
    try {
        if (!ReadMembers(reader, members, inObject, error)) return false;
    } catch (const JsonException& e) {
        // Only the object can be open here: its members are strings.
        error = inObject && e.what() == kEndedInside ? "expected '}' at the end"
                                                     : std::string("not JSON: ") + e.what();
        return false;
    }

    std::string* fields[] = {&out.word, &out.answers, &out.validWords};
    const char* names[] = {"word", "answers", "validWords"};
    for (int i = 0; i < 3; ++i) {
        auto it = members.find(names[i]);
        if (it == members.end()) {
            error = std::string("missing member \"") + names[i] + "\"";
            return false;
        }
        *fields[i] = std::move(it->second);
        members.erase(it);
    }
    // The known names were erased above, so what remains is unknown; the first in the map's sorted
    // order is reported.
    if (!members.empty()) {
        error = "unexpected member \"" + members.begin()->first + "\"";
        return false;
    }
    return true;
}

}  // namespace levelcheck
