#include "json/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace VelaPlugin::Data::Json {

namespace {

constexpr bool IsSpace(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) noexcept {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Writes `count` significant digits (no trailing zeros, first digit not
// zero unless the value is zero) with decimal exponent `exponent`, meaning
// d.ddd x 10^exponent, in the general format for `precision` (at most 15).
// The JSON style adds ".0" to a text without point or exponent.
char* WriteDigits(char* p, bool negative, const char* digits, int count, int exponent,
                  int precision, NumberText::Style style) {
    if (negative) *p++ = '-';
    if (exponent < -4 || exponent >= precision) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            p = std::copy(digits + 1, digits + count, p);
        }
        *p++ = 'E';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *p++ = '0';
        return std::to_chars(p, p + 3, magnitude).ptr;
    }
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -exponent - 1, '0');
        return std::copy(digits, digits + count, p);
    }
    const int integerDigits = exponent + 1;
    if (count > integerDigits) {
        p = std::copy(digits, digits + integerDigits, p);
        *p++ = '.';
        return std::copy(digits + integerDigits, digits + count, p);
    }
    p = std::copy(digits, digits + count, p);
    p = std::fill_n(p, integerDigits - count, '0');
    if (style == NumberText::Style::Json) {
        *p++ = '.';
        *p++ = '0';
    }
    return p;
}

// Splits to_chars scientific output "[-]d[.ddd]e[+-]xx" into its digits
// (returned in `digits`, without the point) and its exponent.
int SplitScientific(const char* first, const char* last, char* digits, int& count, bool& negative) {
    negative = *first == '-';
    if (negative) ++first;
    count = 0;
    while (first != last && *first != 'e') {
        if (*first != '.') digits[count++] = *first;
        ++first;
    }
    int exponent = 0;
    std::from_chars(first + (first[1] == '+' ? 2 : 1), last, exponent);
    return exponent;
}

// Rounds a digit string to `precision` digits, ties away from zero; `count`
// and `exponent` are updated (a carry out of the first digit raises the
// exponent). Trailing zeros are dropped.
void RoundDigits(char* digits, int& count, int& exponent, int precision) {
    if (count > precision) {
        const bool up = digits[precision] >= '5';
        count = precision;
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i--] = '0';
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                for (int j = 1; j < count; ++j) {
                    digits[j] = '0';
                }
                ++exponent;
            }
        }
    }
    while (count > 1 && digits[count - 1] == '0') {
        --count;
    }
}

char* WriteNonFinite(char* p, double value, NumberText::Style style) {
    const char* text = style == NumberText::Style::Json ? "null"
                       : std::isnan(value)              ? "NaN"
                       : value < 0                      ? "-Infinity"
                                                        : "Infinity";
    const std::size_t length = std::strlen(text);
    std::memcpy(p, text, length);
    return p + length;
}

// Digits of `value` from to_chars with `significant` digits, then rounded
// half away from zero to `precision` digits.
char* WriteRounded(char* p, double value, int significant, int precision, NumberText::Style style) {
    char text[160];
    const auto result = std::to_chars(text, text + sizeof text, value,
                                      std::chars_format::scientific, significant - 1);
    char digits[160];
    int count = 0;
    bool negative = false;
    int exponent = SplitScientific(text, result.ptr, digits, count, negative);
    RoundDigits(digits, count, exponent, precision);
    return WriteDigits(p, negative, digits, count, exponent, precision, style);
}

// Decimal exponent of the first significant digit of a literal whose
// conversion was out of range: positive means overflow, negative underflow.
bool MagnitudeIsNegative(std::string_view literal) noexcept {
    std::size_t i = 0;
    if (i < literal.size() && (literal[i] == '-' || literal[i] == '+')) ++i;
    long long integerDigits = 0;  // significant digits before the point
    long long leadingZeros = 0;   // zeros after the point before the first significant digit
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!IsDigit(c)) break;
        if (c != '0') seenSignificant = true;
        if (!afterPoint && seenSignificant) ++integerDigits;
        if (afterPoint && !seenSignificant) ++leadingZeros;
    }
    long long magnitude = integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1);
    if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < literal.size() && (literal[i] == '-' || literal[i] == '+')) {
            negativeExponent = literal[i] == '-';
            ++i;
        }
        long long exponent = 0;
        for (; i < literal.size() && IsDigit(literal[i]); ++i) {
            if (exponent < 1000000000LL) exponent = exponent * 10 + (literal[i] - '0');
        }
        magnitude += negativeExponent ? -exponent : exponent;
    }
    return magnitude < 0;
}

// Exact-operand shortcut for short literals: with at most 7 significant
// digits the mantissa is exact in a single, and so is 10^k for k <= 10, so
// one multiplication or division rounds correctly. Anything else (or
// anything malformed) is left to from_chars.
bool FastParseFloat(std::string_view literal, float& value) noexcept {
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const char* p = literal.data();
    const char* const end = p + literal.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint32_t mantissa = 0;
    int significant = 0;
    int exponent = 0;
    bool anyDigit = false;
    const auto takeDigit = [&](char c) {
        anyDigit = true;
        if (significant == 0 && c == '0') return true;
        if (++significant > 7) return false;
        mantissa = mantissa * 10 + static_cast<std::uint32_t>(c - '0');
        return true;
    };
    for (; p < end && IsDigit(*p); ++p) {
        if (!takeDigit(*p)) return false;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p) {
            if (!takeDigit(*p)) return false;
            --exponent;
        }
    }
    if (!anyDigit) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        int written = 0;
        int power = 0;
        for (; p < end && IsDigit(*p); ++p) {
            if (++written > 3) return false;
            power = power * 10 + (*p - '0');
        }
        if (written == 0) return false;
        exponent += negativeExponent ? -power : power;
    }
    if (p != end || exponent < -10 || exponent > 10) return false;
    float result = static_cast<float>(mantissa);
    result = exponent < 0 ? result / kPow10[-exponent] : result * kPow10[exponent];
    value = negative ? -result : result;
    return true;
}

template <class T>
NumberText::FloatResult ParseBinary(std::string_view literal, T& value) noexcept {
    const char* first = literal.data();
    const char* last = first + literal.size();
    T parsed{};
    const auto result = std::from_chars(first, last, parsed);
    if (result.ptr != last) return NumberText::FloatResult::Invalid;
    if (result.ec == std::errc()) {
        value = parsed;
        return NumberText::FloatResult::Ok;
    }
    if (result.ec != std::errc::result_out_of_range) return NumberText::FloatResult::Invalid;
    if (!MagnitudeIsNegative(literal)) return NumberText::FloatResult::Overflow;
    value = literal.front() == '-' ? -T(0) : T(0);
    return NumberText::FloatResult::Ok;
}

// The lenient reading of a floating-point string: white space, a sign,
// digits with an optional point and exponent; words such as "inf" refused.
template <class T>
bool TryParseLenient(std::string_view text, T& value) noexcept {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return false;
    T parsed{};
    if (ParseBinary(text, parsed) != NumberText::FloatResult::Ok) return false;
    value = negative ? -parsed : parsed;
    return true;
}

template <class T>
bool TryParseInteger(std::string_view text, T& value) noexcept {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const std::size_t firstDigit = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() <= firstDigit || !IsDigit(text[firstDigit])) return false;
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

}  // namespace

char* NumberText::Format(char* out, float value, Style style) noexcept {
    if (!std::isfinite(value)) return WriteNonFinite(out, value, style);
    const double magnitude = std::fabs(static_cast<double>(value));
    // Common case: 1E-05 <= |value| < 1E+07. Scaling a single by 10^k with
    // k <= 11 is exact in double arithmetic, so rounding the scaled value to
    // an integer of 7 digits gives the correctly rounded digits.
    static constexpr double kPow10[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1,  1e2, 1e3,
                                        1e4,  1e5,  1e6,  1e7,  1e8,  1e9, 1e10, 1e11};
    constexpr int kZero = 5;  // kPow10[kZero] == 1
    if (magnitude >= 1e-5 && magnitude < 1e7) {
        // floor(log10) from the binary exponent, corrected by one comparison.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const int binaryExponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
        int exponent = (binaryExponent * 78913) >> 18;
        if (magnitude >= kPow10[kZero + exponent + 1]) ++exponent;
        const double scaled = magnitude * kPow10[kZero + 6 - exponent];
        if (scaled >= 1e6 && scaled < 1e7) {
            const double floor = std::floor(scaled);
            auto mantissa = static_cast<std::uint32_t>(floor);
            if (scaled - floor >= 0.5) ++mantissa;
            if (mantissa == 10000000u) {
                mantissa = 1000000u;
                ++exponent;
            }
            int count = 7;
            while (mantissa % 10 == 0) {
                mantissa /= 10;
                --count;
            }
            char digits[8];
            for (int i = count - 1; i >= 0; --i) {
                digits[i] = static_cast<char>('0' + mantissa % 10);
                mantissa /= 10;
            }
            return WriteDigits(out, value < 0, digits, count, exponent, 7, style);
        }
    }
    if (value == 0.0f) {
        const char digit = '0';
        return WriteDigits(out, std::signbit(value), &digit, 1, 0, 7, style);
    }
    // Every single has an exact decimal expansion of at most 112 significant
    // digits, so the rounding below sees the exact value.
    return WriteRounded(out, value, 112, 7, style);
}

char* NumberText::Format(char* out, double value, Style style) noexcept {
    if (!std::isfinite(value)) return WriteNonFinite(out, value, style);
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    char digits[64];
    int count = 0;
    bool negative = false;
    const int exponent = SplitScientific(text, result.ptr, digits, count, negative);
    if (count <= 15 && std::fabs(value) >= std::numeric_limits<double>::min()) {
        // For a normal double the shortest round-trip digits lie within half
        // a unit in the last place, finer than the 15-digit grid: they are
        // the answer.
        return WriteDigits(out, negative, digits, count, exponent, 15, style);
    }
    // 40 digits of the exact value settle the rounding at the 16th digit
    // for all but values within 1E-25 of a tie.
    return WriteRounded(out, value, 40, 15, style);
}

std::string NumberText::General(float value) {
    char text[kMaxFormatted];
    return std::string(text, Format(text, value, Style::Plain));
}

std::string NumberText::General(double value) {
    char text[kMaxFormatted];
    return std::string(text, Format(text, value, Style::Plain));
}

NumberText::FloatResult NumberText::ParseFloat(std::string_view literal, float& value) noexcept {
    if (FastParseFloat(literal, value)) return FloatResult::Ok;
    return ParseBinary(literal, value);
}

NumberText::FloatResult NumberText::ParseDouble(std::string_view literal, double& value) noexcept {
    return ParseBinary(literal, value);
}

bool NumberText::TryParseInt32(std::string_view text, std::int32_t& value) noexcept {
    return TryParseInteger(text, value);
}

bool NumberText::TryParseInt64(std::string_view text, std::int64_t& value) noexcept {
    return TryParseInteger(text, value);
}

bool NumberText::TryParseFloat(std::string_view text, float& value) noexcept {
    return TryParseLenient(text, value);
}

bool NumberText::TryParseDouble(std::string_view text, double& value) noexcept {
    return TryParseLenient(text, value);
}

bool NumberText::TryParseBool(std::string_view text, bool& value) noexcept {
    text = Trim(text);
    const auto equalsIgnoreCase = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsIgnoreCase("true")) {
        value = true;
        return true;
    }
    if (equalsIgnoreCase("false")) {
        value = false;
        return true;
    }
    return false;
}

}  // namespace VelaPlugin::Data::Json
