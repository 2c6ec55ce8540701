/*
 * Splits a borrowed range of JSON text into tokens, one per NextToken call, without building any
 * tree. NextToken skips blanks, picks a scanner from the first character, and the scanner leaves
 * its result in token_ together with string_ or the number fields. Scanners work on a local
 * pointer and move pos_ past the token only once it is complete. Input that runs out inside a
 * token goes through LoseToken, while a wrong character throws. Strings and numbers share string_,
 * so a caller must read a value before asking for the next token.
 */
#include "json/Lexer.h"

#include <cstring>

#include "json/JsonException.h"
#include "json/ParserToken.h"
#include "json/Utf8.h"

namespace VelaPlugin::Data::Json {

namespace {

constexpr bool IsSpace(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}
constexpr bool EndsNumber(char c) noexcept {
    return IsSpace(c) || c == ',' || c == ']' || c == '}';
}

int HexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at p (p + 4 <= end), or -1.
int ReadHex4(const char* p) noexcept {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexValue(p[i]);
        if (digit < 0) return -1;
        // Each digit shifts the earlier ones up by four bits: "00E9" gives 0, 0, 14, then 14 * 16
        // + 9 = 233.
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

Lexer::Lexer(std::string_view text) noexcept
    : pos_(text.data()), end_(text.data() + text.size()), token_(Symbol(ParserToken::None)) {}

// Returns false so that scanners can end with "return LoseToken()". Moving pos_ to the end makes
// the state final: each later NextToken finds no input and comes back here.
bool Lexer::LoseToken() noexcept {
    pos_ = end_;
    token_ = Symbol(ParserToken::End);
    endOfInput_ = true;
    return false;
}

// Requires at < end_, so callers test for the end first. The whole code point is decoded so that
// the message does not cut a multi-byte character in half.
void Lexer::ThrowInvalidCharacter(const char* at) const {
    std::uint32_t codePoint = 0;
    const std::size_t length = Utf8::Decode(at, end_, codePoint);
    std::string message = "Invalid character '";
    if (codePoint == Utf8::kReplacement || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        Utf8::Append(message, Utf8::kReplacement);
    } else {
        message.append(at, length);
    }
    message += "' in input string";
    throw JsonException(message);
}

bool Lexer::NextToken() {
    // Compact text has a token right here: the skip is called only when
    // there may be something to skip.
    if ((pos_ == end_ || IsSpace(*pos_) || *pos_ == '/') && !SkipBlank()) return LoseToken();
    // pos_ is before end_ here, because SkipBlank returns true only on a readable character. With
    // comments disallowed that may be a slash, which falls to the default case and throws.
    const char c = *pos_;
    switch (c) {
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
        case ':':
            token_ = c;
            ++pos_;
            return true;
        case '"': return LexString('"');
        case '\'':
            if (!allowSingleQuotedStrings_) break;
            return LexString('\'');
        case 't': return LexLiteral("true", Symbol(ParserToken::True));
        case 'f': return LexLiteral("false", Symbol(ParserToken::False));
        case 'n': return LexLiteral("null", Symbol(ParserToken::Null));
        default:
            if (c == '-' || IsDigit(c)) return LexNumber();
            break;
    }
    ThrowInvalidCharacter(pos_);
}

// True leaves pos_ on the first character that is not blank. False means the input ran out,
// possibly inside a comment with pos_ still at its start; LoseToken then moves it to the end.
bool Lexer::SkipBlank() {
    for (;;) {
        while (pos_ < end_ && IsSpace(*pos_)) {
            ++pos_;
        }
        if (pos_ == end_) return false;
        if (*pos_ != '/' || !allowComments_) return true;
        const char* p = pos_ + 1;
        if (p == end_) return false;
        if (*p == '/') {
            // The line break itself is not consumed; the next pass of the outer loop skips it as
            // white space.
            while (p < end_ && *p != '\n' && *p != '\r') {
                ++p;
            }
            pos_ = p;
        } else if (*p == '*') {
            const std::string_view rest(p + 1, static_cast<std::size_t>(end_ - p - 1));
            const std::size_t close = rest.find("*/");
            if (close == std::string_view::npos) return false;
            pos_ = p + 1 + close + 2;
        } else {
            ThrowInvalidCharacter(p);
        }
    }
}

const char* Lexer::ScanPlain(const char* p, char quote) const noexcept {
    // Eight bytes at a time: a word holds a quote or a backslash exactly when
    // one of its bytes XORed with that character is zero.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // The multiplication copies the character into all eight bytes, so 0x22 becomes
    // 0x2222222222222222.
    const std::uint64_t quotes = kOnes * static_cast<unsigned char>(quote);
    const std::uint64_t backslashes = kOnes * static_cast<unsigned char>('\\');
    while (end_ - p >= 8) {
        std::uint64_t word;
        // memcpy allows the read from any address, as p is seldom aligned to eight bytes.
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t q = word ^ quotes;
        const std::uint64_t b = word ^ backslashes;
        // Subtracting one sets the high bit of a zero byte, and & ~q discards bytes whose high bit
        // was already set. A borrow can mark a wrong byte only above a real zero, so the test for
        // the whole word is exact. The byte loop below finds the position, which makes byte order
        // irrelevant.
        if ((((q - kOnes) & ~q) | ((b - kOnes) & ~b)) & kHighs) break;
        p += 8;
    }
    while (p < end_ && *p != quote && *p != '\\') {
        ++p;
    }
    return p;
}

bool Lexer::LexString(char quote) {
    const char* const start = pos_ + 1;
    const char* p = ScanPlain(start, quote);
    if (p == end_) return LoseToken();
    if (*p == quote) {
        // Without escapes the value is a view into the input and nothing is copied.
        string_ = std::string_view(start, static_cast<std::size_t>(p - start));
        pos_ = p + 1;
        token_ = Symbol(ParserToken::CharSeq);
        return true;
    }

    // Escapes present: the characters are assembled in the buffer.
    buffer_.assign(start, p);
    for (;;) {
        if (p == end_) return LoseToken();
        if (*p == quote) break;
        if (*p != '\\') {
            const char* run = p;
            // *p is neither quote nor backslash here, so the scan advances at least one character
            // and the loop cannot stall.
            p = ScanPlain(p, quote);
            buffer_.append(run, p);
            continue;
        }
        if (++p == end_) return LoseToken();
        switch (*p) {
            case '"':
            case '\'':
            case '/':
            case '\\': buffer_ += *p++; break;
            case 'b':
                buffer_ += '\b';
                ++p;
                break;
            case 'f':
                buffer_ += '\f';
                ++p;
                break;
            case 'n':
                buffer_ += '\n';
                ++p;
                break;
            case 'r':
                buffer_ += '\r';
                ++p;
                break;
            case 't':
                buffer_ += '\t';
                ++p;
                break;
            case 'u': {
                ++p;
                // Checking digit by digit keeps ReadHex4 inside the input, names the exact wrong
                // character, and ensures the cast below never sees -1.
                for (int i = 0; i < 4; ++i) {
                    if (p + i == end_) return LoseToken();
                    if (HexValue(p[i]) < 0) ThrowInvalidCharacter(p + i);
                }
                std::uint32_t unit = static_cast<std::uint32_t>(ReadHex4(p));
                p += 4;
                // A high surrogate directly followed by an escaped low one
                // forms a single character.
                if (unit >= 0xD800 && unit <= 0xDBFF && end_ - p >= 6 && p[0] == '\\' &&
                    p[1] == 'u') {
                    // A bad digit gives -1 and fails the range test; the second escape then stays
                    // unread, and the next pass reports it.
                    const int low = ReadHex4(p + 2);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        unit = 0x10000 + ((unit - 0xD800) << 10) +
                               (static_cast<std::uint32_t>(low) - 0xDC00);
                        p += 6;
                    }
                }
                Utf8::Append(buffer_, unit);
                break;
            }
            default: ThrowInvalidCharacter(p);
        }
    }
    // The view is taken only now, since appending may move the buffer's storage.
    string_ = buffer_;
    pos_ = p + 1;
    token_ = Symbol(ParserToken::CharSeq);
    return true;
}

bool Lexer::LexNumber() {
    const char* p = pos_;
    std::uint64_t digits = 0;
    const auto skipDigits = [&] {
        while (p < end_ && IsDigit(*p)) {
            // Long literals wrap around here without harm: QuickNumber refuses them by their digit
            // count.
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            ++p;
        }
    };
    bool integral = true;
    // The exponent's value, held at the first value past 99999 (far out of
    // every quick range).
    int exponent = 0;
    const bool negative = *p == '-';
    if (negative && ++p == end_) return LoseToken();
    const char* const firstDigit = p;
    if (*p == '0') {
        ++p;
        if (p < end_ && IsDigit(*p)) ThrowInvalidCharacter(p);
    } else if (IsDigit(*p)) {
        skipDigits();
    } else {
        ThrowInvalidCharacter(p);
    }
    const char* const point = p;
    int fractionDigits = 0;
    if (p < end_ && *p == '.') {
        integral = false;
        if (++p == end_) return LoseToken();
        if (!IsDigit(*p)) ThrowInvalidCharacter(p);
        const char* const fraction = p;
        skipDigits();
        fractionDigits = static_cast<int>(p - fraction);
    }
    if (p < end_ && (*p == 'e' || *p == 'E')) {
        integral = false;
        if (++p == end_) return LoseToken();
        const bool negativeExponent = *p == '-';
        if ((*p == '+' || *p == '-') && ++p == end_) return LoseToken();
        if (!IsDigit(*p)) ThrowInvalidCharacter(p);
        while (p < end_ && IsDigit(*p)) {
            // Digits past the cap are still consumed and checked, but no longer change the value,
            // so the int cannot overflow.
            if (exponent <= 99999) exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (p == end_) return LoseToken();
    // The ending character is only looked at; the next NextToken call reads it.
    if (!EndsNumber(*p)) ThrowInvalidCharacter(p);
    string_ = std::string_view(pos_, static_cast<std::size_t>(p - pos_));
    integral_ = integral;
    numberNegative_ = negative;
    // For 12.5e3 the digits are 125, the exponent 3 and one digit is fractional, so the scale is 2
    // and the value 125 x 10^2.
    numberScale_ = exponent - fractionDigits;
    numberDigits_ = digits;
    numberDigitCount_ = static_cast<int>(point - firstDigit) + fractionDigits;
    pos_ = p;
    token_ = Symbol(ParserToken::Number);
    return true;
}

bool Lexer::QuickNumber(std::int64_t& integer, float& single, bool& isInteger) const noexcept {
    if (integral_) {
        // Eighteen digits stay below 10^18, which fits both the unsigned sum and the signed
        // result; nineteen might not.
        if (numberDigitCount_ > 18) return false;
        const auto magnitude = static_cast<std::int64_t>(numberDigits_);
        integer = numberNegative_ ? -magnitude : magnitude;
        isInteger = true;
        return true;
    }
    if (numberDigitCount_ > 7 || numberScale_ < -10 || numberScale_ > 10) return false;
    // The significand and 10^k for k <= 10 are exact singles, so the one
    // operation rounds correctly.
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    // 12.5 becomes 125 / 10. Negative scales divide because 10^-k has no exact binary form.
    const auto significand = static_cast<float>(numberDigits_);
    const float magnitude =
        numberScale_ < 0 ? significand / kPow10[-numberScale_] : significand * kPow10[numberScale_];
    // Applying the sign last keeps the negative zero of a literal such as -0.0.
    single = numberNegative_ ? -magnitude : magnitude;
    isInteger = false;
    return true;
}

bool Lexer::LexLiteral(std::string_view word, std::int32_t token) {
    // Starts at 1 because NextToken has already matched the first letter.
    for (std::size_t i = 1; i < word.size(); ++i) {
        const char* p = pos_ + i;
        if (p == end_) return LoseToken();
        if (*p != word[i]) ThrowInvalidCharacter(p);
    }
    pos_ += word.size();
    token_ = token;
    return true;
}

}  // namespace VelaPlugin::Data::Json
