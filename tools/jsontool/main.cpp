// jsontool: command-line access to the game's JSON library.
//
//   jsontool compact FILE   the text written back compactly (ToString)
//   jsontool pretty FILE    the text written back indented (ToFormatString)
//   jsontool types FILE     one line per token in document order:
//                           dotted path, class name, plain text (tab separated)
//
// FILE "-" reads standard input. A reader or writer error prints its message
// on standard error and exits 1; a text without any token prints nothing.
// Bad usage prints the usage on standard error and exits 2.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/Json.h"

using namespace VelaPlugin::Data::Json;

namespace {

constexpr const char* kUsage =
    "usage: jsontool compact|pretty|types FILE\n"
    "  compact  write the JSON text back compactly\n"
    "  pretty   write the JSON text back indented\n"
    "  types    list every token: dotted path, class, plain text\n"
    "FILE '-' reads standard input\n";

std::optional<std::string> ReadInput(const std::string& path) {
    if (path == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>());
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ClassName(const JToken& token) {
    switch (token.Type()) {
        case JType::None: return "JNone";
        case JType::Null: return "JNull";
        case JType::Bool: return "JBool";
        case JType::String: return "JString";
        case JType::Object: return "JObject";
        case JType::Array: return "JArray";
        case JType::Number: break;
    }
    if (dynamic_cast<const JInt*>(&token) != nullptr) return "JInt";
    if (dynamic_cast<const JLong*>(&token) != nullptr) return "JLong";
    if (dynamic_cast<const JFloat*>(&token) != nullptr) return "JFloat";
    return "JDouble";
}

// Keeps one token per line: line breaks, tabs and backslashes in paths and
// texts are shown as \n, \r, \t and \\.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default: out += c; break;
        }
    }
    return out;
}

// Pre-order walk with an explicit stack, so deep documents are listed too.
void ListTypes(const JTokenPtr& root, std::ostream& out) {
    std::vector<std::pair<JTokenPtr, std::string>> pending{{root, std::string()}};
    while (!pending.empty()) {
        auto [token, path] = std::move(pending.back());
        pending.pop_back();
        out << OneLine(path) << '\t' << ClassName(*token) << '\t';
        if (!token->IsObject() && !token->IsArray()) out << OneLine(token->ToString());
        out << '\n';
        const JCollectionPtr collection = token->GetCollection();
        if (!collection) continue;
        const std::string prefix = path.empty() ? std::string() : path + ".";
        for (int i = collection->Count(); i-- > 0;) {
            const JTokenPtr& child = collection->ChildAt(static_cast<std::size_t>(i));
            const std::string step =
                token->IsObject() ? child->Name().value_or(std::string()) : std::to_string(i);
            pending.emplace_back(child, prefix + step);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    if (command != "compact" && command != "pretty" && command != "types") {
        std::cerr << kUsage;
        return 2;
    }
    const std::optional<std::string> text = ReadInput(argv[2]);
    if (!text) {
        std::cerr << "jsontool: cannot read " << argv[2] << '\n';
        return 1;
    }
    try {
        const JTokenPtr root = JToken::Parse(*text);
        if (!root) return 0;
        std::ostringstream out;
        if (command == "compact") {
            out << root->ToString() << '\n';
        } else if (command == "pretty") {
            out << root->ToFormatString() << '\n';
        } else {
            ListTypes(root, out);
        }
        std::cout << out.str();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
