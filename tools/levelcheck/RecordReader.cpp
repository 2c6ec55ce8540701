#include "tools/levelcheck/RecordReader.h"

#include <map>

namespace levelcheck {
namespace {

// A strict reader for the one shape a record has: an object of strings.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool Object(std::map<std::string, std::string>& members, std::string& error) {
        if (!Expect('{', error)) return false;
        SkipSpace();
        if (Peek() == '}') return Finish(error);
        while (true) {
            std::string name, value;
            if (!String(name, error)) return false;
            if (!Expect(':', error)) return false;
            if (!String(value, error)) return false;
            if (!members.emplace(name, value).second) {
                error = "member \"" + name + "\" appears twice";
                return false;
            }
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            return Finish(error);
        }
    }

private:
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    bool Fail(const std::string& what, std::string& error) const {
        error =
            what + (pos_ >= text_.size() ? " at the end" : " at offset " + std::to_string(pos_));
        return false;
    }

    bool Expect(char c, std::string& error) {
        SkipSpace();
        if (Peek() != c) return Fail(std::string("expected '") + c + "'", error);
        ++pos_;
        return true;
    }

    bool Finish(std::string& error) {
        if (!Expect('}', error)) return false;
        SkipSpace();
        if (pos_ != text_.size()) return Fail("text after the object", error);
        return true;
    }

    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // Strings only: any other value is wrong for a record. \u escapes outside
    // the basic plane are refused; no record needs them.
    bool String(std::string& out, std::string& error) {
        SkipSpace();
        if (Peek() != '"') return Fail("expected a string", error);
        ++pos_;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail("control character in a string", error);
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            char e = Peek();
            ++pos_;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    if (pos_ + 4 > text_.size()) return Fail("short \\u escape", error);
                    unsigned cp = 0;
                    for (int i = 0; i < 4; ++i) {
                        char h = text_[pos_++];
                        int d = h >= '0' && h <= '9'   ? h - '0'
                                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                       : -1;
                        if (d < 0) return Fail("bad \\u escape", error);
                        cp = cp * 16 + static_cast<unsigned>(d);
                    }
                    if (cp >= 0xd800 && cp < 0xe000) return Fail("surrogate escape", error);
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return Fail("bad escape", error);
            }
        }
        return Fail("unterminated string", error);
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

bool ReadRecord(std::string_view text, RawRecord& out, std::string& error) {
    std::map<std::string, std::string> members;
    if (!Reader(text).Object(members, error)) return false;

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
    if (!members.empty()) {
        error = "unexpected member \"" + members.begin()->first + "\"";
        return false;
    }
    return true;
}

}  // namespace levelcheck
