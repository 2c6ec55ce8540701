#include "json/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

#include "json/BigDecimal.h"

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

// A decimal text split into its significant digits: the value is
// 0.d1d2d3... x 10^point. Leading zeros are skipped, trailing zeros of the
// significand dropped.
struct Decimal {
    bool negative = false;
    // The first up to 19 significant digits as an integer, and how many.
    std::uint64_t leading = 0;
    int leadingCount = 0;
    // All significant digits (trailing zeros excluded).
    int count = 0;
    int point = 0;
    const char* integerBegin = nullptr;
    const char* integerEnd = nullptr;
    const char* fractionBegin = nullptr;
    const char* fractionEnd = nullptr;
};

// Reads "[-]digits[.digits][(e|E)[+-]digits]" with at least one digit
// before or after the point; false for anything else.
bool SplitDecimal(std::string_view text, Decimal& d) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    d.negative = p < end && *p == '-';
    if (d.negative) ++p;
    d.integerBegin = p;
    while (p < end && IsDigit(*p)) {
        ++p;
    }
    d.integerEnd = p;
    d.fractionBegin = d.fractionEnd = p;
    if (p < end && *p == '.') {
        d.fractionBegin = ++p;
        while (p < end && IsDigit(*p)) {
            ++p;
        }
        d.fractionEnd = p;
    }
    if (d.integerBegin == d.integerEnd && d.fractionBegin == d.fractionEnd) return false;
    // Exponents beyond any binary range are clamped; the result is the same.
    constexpr long long kExponentClamp = 100000;
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p == end || !IsDigit(*p)) return false;
        for (; p < end && IsDigit(*p); ++p) {
            if (exponent < kExponentClamp) exponent = exponent * 10 + (*p - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (p != end) return false;

    // Walk the digits of both parts as one sequence.
    long long point = 0;
    bool seenSignificant = false;
    int pendingZeros = 0;  // zeros after the last non-zero digit
    const auto take = [&](char c, bool inInteger) {
        if (!seenSignificant) {
            if (c == '0') {
                if (!inInteger) --point;
                return;
            }
            seenSignificant = true;
        }
        if (inInteger) ++point;
        if (c == '0') {
            ++pendingZeros;
            return;
        }
        for (; pendingZeros > 0; --pendingZeros) {
            if (d.leadingCount < 19) {
                d.leading *= 10;
                ++d.leadingCount;
            }
            ++d.count;
        }
        if (d.leadingCount < 19) {
            d.leading = d.leading * 10 + static_cast<std::uint64_t>(c - '0');
            ++d.leadingCount;
        }
        ++d.count;
    };
    for (const char* q = d.integerBegin; q < d.integerEnd; ++q) {
        take(*q, true);
    }
    for (const char* q = d.fractionBegin; q < d.fractionEnd; ++q) {
        take(*q, false);
    }
    if (d.count == 0) {
        d.point = 0;
        return true;
    }
    point += exponent;
    d.point = static_cast<int>(std::clamp(point, -kExponentClamp, kExponentClamp));
    return true;
}

// The correctly rounded magnitude through exact big-decimal arithmetic.
template <class T>
NumberText::FloatResult ConvertExactly(const Decimal& d, T& magnitude) noexcept {
    char digits[BigDecimal::kMaxDigits];
    int written = 0;
    bool truncated = false;
    bool seenSignificant = false;
    const auto copy = [&](const char* first, const char* last) {
        for (const char* q = first; q < last; ++q) {
            if (!seenSignificant && *q == '0') continue;
            seenSignificant = true;
            if (written < BigDecimal::kMaxDigits) {
                digits[written++] = *q;
            } else if (*q != '0') {
                truncated = true;
            }
        }
    };
    copy(d.integerBegin, d.integerEnd);
    copy(d.fractionBegin, d.fractionEnd);
    BigDecimal decimal(std::string_view(digits, static_cast<std::size_t>(written)), d.point,
                       truncated);
    bool overflow = false;
    if constexpr (std::is_same_v<T, float>) {
        const auto bits = static_cast<std::uint32_t>(decimal.ToBits(BigDecimal::kSingle, overflow));
        if (overflow) return NumberText::FloatResult::Overflow;
        magnitude = std::bit_cast<float>(bits);
    } else {
        const std::uint64_t bits = decimal.ToBits(BigDecimal::kDouble, overflow);
        if (overflow) return NumberText::FloatResult::Overflow;
        magnitude = std::bit_cast<double>(bits);
    }
    return NumberText::FloatResult::Ok;
}

constexpr double kDoublePow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// With a significand below 2^53 and a power of ten up to 10^22 both
// operands are exact doubles, so one multiplication or division gives the
// correctly rounded double.
bool ExactOperandDouble(const Decimal& d, double& magnitude) noexcept {
    if (d.count > 19 || d.leading > (std::uint64_t{1} << 53)) return false;
    const int exponent = d.point - d.count;
    if (exponent < -22 || exponent > 22) return false;
    const auto significand = static_cast<double>(d.leading);
    magnitude =
        exponent < 0 ? significand / kDoublePow10[-exponent] : significand * kDoublePow10[exponent];
    return true;
}

// One pass over a well-formed text of at most 19 significant digits:
// value = significand x 10^exponent. False for anything else (longer, or
// not well-formed), which the full split then handles.
bool QuickSplit(std::string_view text, Decimal& d) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    d.negative = p < end && *p == '-';
    if (d.negative) ++p;
    std::uint64_t significand = 0;
    int count = 0;
    int exponent = 0;
    bool anyDigit = false;
    for (; p < end && IsDigit(*p); ++p) {
        anyDigit = true;
        if (significand == 0 && *p == '0') continue;
        if (++count > 19) return false;
        significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p) {
            anyDigit = true;
            --exponent;
            if (significand == 0 && *p == '0') continue;
            if (++count > 19) return false;
            significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    if (!anyDigit) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        int power = 0;
        int written = 0;
        for (; p < end && IsDigit(*p); ++p) {
            if (++written > 4) return false;
            power = power * 10 + (*p - '0');
        }
        if (written == 0) return false;
        exponent += negativeExponent ? -power : power;
    }
    if (p != end) return false;
    // Trailing zeros of the significand count as exponent.
    while (significand != 0 && significand % 10 == 0) {
        significand /= 10;
        --count;
        ++exponent;
    }
    d.leading = significand;
    d.leadingCount = count;
    d.count = significand == 0 ? 0 : count;
    d.point = exponent + d.count;
    return true;
}

// Reads a decimal text as the nearest T: quick exact cases first, the
// big-decimal conversion for everything else.
template <class T>
NumberText::FloatResult ParseBinary(std::string_view text, T& value) noexcept {
    Decimal d;
    const bool quick = QuickSplit(text, d);
    if (!quick && !SplitDecimal(text, d)) return NumberText::FloatResult::Invalid;
    T magnitude = 0;
    bool done = d.count == 0;
    if (!done) {
        if constexpr (std::is_same_v<T, float>) {
            static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                               1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
            const int exponent = d.point - d.count;
            double wide = 0;
            if (d.count <= 7 && exponent >= -10 && exponent <= 10) {
                // A significand of at most 7 digits and 10^k for k <= 10 are
                // exact singles.
                const auto significand = static_cast<float>(d.leading);
                magnitude =
                    exponent < 0 ? significand / kPow10[-exponent] : significand * kPow10[exponent];
                done = true;
            } else if (ExactOperandDouble(d, wide)) {
                // The correctly rounded double rounds to the correct single
                // unless it lies exactly halfway between two singles.
                const auto bits = std::bit_cast<std::uint64_t>(wide);
                if ((bits & 0x1FFFFFFFu) != 0x10000000u) {
                    magnitude = static_cast<float>(wide);
                    done = true;
                }
            }
        } else {
            done = ExactOperandDouble(d, magnitude);
        }
    }
    if (!done) {
        // The exact conversion reads the digits from the text.
        if (quick) {
            d = Decimal{};
            SplitDecimal(text, d);
        }
        const NumberText::FloatResult result = ConvertExactly(d, magnitude);
        if (result != NumberText::FloatResult::Ok) return result;
    }
    value = d.negative ? -magnitude : magnitude;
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
