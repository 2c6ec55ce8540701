#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/JsonToken.h"
#include "json/Lexer.h"

namespace VelaPlugin::Data::Json {

// The value a JsonReader reports with its token: the property name or
// string (valid until the next Read), the boolean, or the number in its
// typed form. A Long token carries std::uint64_t when the literal is only
// representable unsigned.
using JsonReaderValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t,
                                     std::uint64_t, float, double, std::string_view>;

// JsonReader: a pull reader over JSON text. Each Read reports one token;
// a table-driven LL(1) parser, running on an explicit stack (so nesting
// depth is limited by memory only), checks the grammar as it goes.
//
// The top-level value must be an object or an array. A symbol the grammar
// does not allow throws JsonException "Invalid token '{symbol}' in input
// string" (a character code for punctuation, else the symbol name), input
// that ends inside the top-level value "Input doesn't evaluate to proper
// JSON text"; the lexer adds "Invalid character '{c}' in input string".
// After the top-level value one more token is looked at (so a following
// character that cannot start a token is an error, while anything else is
// left unread); EndOfJson is then true, and a further Read starts a new
// top-level value in the same text. After an error the reader is closed.
//
// Numbers are typed in this order: a literal with ".", "e" or "E" becomes
// Float when it fits a single, else Double when it fits a double; then Int
// when it fits 32 bits, Long when it fits 64 bits signed or unsigned, and
// Int 0 when it fits nothing.
class JsonReader {
public:
    // Reads `text`, which must outlive the reader.
    explicit JsonReader(std::string_view text);
    // Reads a C string; a null pointer throws std::invalid_argument.
    explicit JsonReader(const char* text);
    // Reads text the reader keeps itself.
    explicit JsonReader(std::string&& text);
    // Reads the whole stream up front.
    explicit JsonReader(std::istream& input);
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    bool AllowComments() const noexcept { return lexer_.AllowComments(); }
    void SetAllowComments(bool value) noexcept { lexer_.SetAllowComments(value); }
    bool AllowSingleQuotedStrings() const noexcept { return lexer_.AllowSingleQuotedStrings(); }
    void SetAllowSingleQuotedStrings(bool value) noexcept {
        lexer_.SetAllowSingleQuotedStrings(value);
    }
    // Kept for object mapping; reading does not consult it.
    bool SkipNonMembers() const noexcept { return skipNonMembers_; }
    void SetSkipNonMembers(bool value) noexcept { skipNonMembers_ = value; }

    bool EndOfInput() const noexcept { return endOfInput_; }
    bool EndOfJson() const noexcept { return endOfJson_; }
    JsonToken Token() const noexcept { return token_; }
    const JsonReaderValue& Value() const noexcept { return value_; }

    // Advances to the next token; false at the end of input or after Close.
    bool Read();
    // Ends reading and releases text the reader holds itself.
    void Close() noexcept;

    // The token (Int, Long, Float or Double) and value of a number literal
    // by the typing rules above; `integral` tells that it has neither
    // fraction nor exponent.
    static JsonToken TypeNumber(std::string_view literal, bool integral, JsonReaderValue& value);

private:
    bool Step();
    void Advance();
    void Emit(std::int32_t terminal);
    [[noreturn]] void ThrowUnexpected(std::int32_t symbol) const;

    std::string ownedText_;
    Lexer lexer_;
    std::vector<std::int32_t> stack_;
    JsonReaderValue value_;
    JsonToken token_ = JsonToken::None;
    bool hasLookahead_ = false;
    bool endOfInput_ = false;
    bool endOfJson_ = false;
    bool closed_ = false;
    bool skipNonMembers_ = true;
};

}  // namespace VelaPlugin::Data::Json
