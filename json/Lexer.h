#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VelaPlugin::Data::Json {

// Lexer: turns JSON text into parser symbols (ParserToken values, or the
// character code of a punctuation mark). A string literal is one CharSeq
// token carrying its unescaped characters; a number is one Number token
// carrying its literal text.
//
// White space is space and the characters 9 to 13; with AllowComments,
// "//" to the end of the line and "/* ... */" count as white space too.
// Strings may be single-quoted with AllowSingleQuotedStrings. A \u escape
// yields one UTF-16 unit (a pair of escapes forming a surrogate pair gives
// one character; a lone surrogate is kept in generalized UTF-8). Unescaped
// control characters are taken into strings unchanged; other bytes are
// copied as they are.
//
// A character that cannot start or continue a token throws JsonException
// "Invalid character '{c}' in input string". When the input ends inside a
// token (including a number or literal with nothing after it, and an
// unclosed comment) the token is lost and the end of input is reported.
// Text must outlive the lexer.
class Lexer {
public:
    explicit Lexer(std::string_view text) noexcept;
    Lexer(const Lexer&) = delete;
    Lexer& operator=(const Lexer&) = delete;

    bool AllowComments() const noexcept { return allowComments_; }
    void SetAllowComments(bool value) noexcept { allowComments_ = value; }
    bool AllowSingleQuotedStrings() const noexcept { return allowSingleQuotedStrings_; }
    void SetAllowSingleQuotedStrings(bool value) noexcept { allowSingleQuotedStrings_ = value; }

    // Reads the next token; false (Token() End) at the end of input.
    bool NextToken();
    std::int32_t Token() const noexcept { return token_; }
    bool EndOfInput() const noexcept { return endOfInput_; }
    // Characters of the current CharSeq; valid until the next token.
    std::string_view StringValue() const noexcept { return string_; }
    // Literal text of the current Number; valid while the text lives.
    std::string_view NumberLiteral() const noexcept { return string_; }
    // True when the current Number has no fraction and no exponent.
    bool NumberIsIntegral() const noexcept { return integral_; }
    // The current Number's value when scanning could settle it exactly:
    // an integer of at most 18 digits as Int or Long, any other literal of
    // at most 7 digits whose value is digits x 10^k with |k| <= 10 as the
    // correctly rounded single. False for every other literal.
    bool QuickNumber(std::int64_t& integer, float& single, bool& isInteger) const noexcept;

private:
    bool SkipBlank();
    bool LexString(char quote);
    bool LexNumber();
    bool LexLiteral(std::string_view word, std::int32_t token);
    bool LoseToken() noexcept;
    const char* ScanPlain(const char* p, char quote) const noexcept;
    [[noreturn]] void ThrowInvalidCharacter(const char* at) const;

    const char* pos_;
    const char* end_;
    std::string buffer_;
    std::string_view string_;
    std::int32_t token_;
    bool integral_ = false;
    // The current Number as scanned: its digits' value (meaningful up to 19
    // digits), how many digits there are, and the power of ten that scales
    // them.
    bool numberNegative_ = false;
    std::uint64_t numberDigits_ = 0;
    int numberDigitCount_ = 0;
    int numberScale_ = 0;
    bool endOfInput_ = false;
    bool allowComments_ = true;
    bool allowSingleQuotedStrings_ = true;
};

}  // namespace VelaPlugin::Data::Json
