#pragma once

#include <cstdint>
#include <string_view>

namespace VelaPlugin::Data::Json {

// BigDecimal: a decimal number of up to kMaxDigits significant digits with
// exact shifts by powers of two, used to find the correctly rounded binary
// value of a decimal text when the quick exact-operand cases do not apply.
// Digits beyond kMaxDigits only count as "more, non-zero", which is all the
// final rounding needs to know.
//
// The value is 0.d[0]d[1]...d[count-1] x 10^point.
class BigDecimal {
public:
    // The layout of an IEEE binary format.
    struct Format {
        int mantissaBits;  // stored fraction bits: 23 or 52
        int exponentBits;  // 8 or 11
        int bias;          // -127 or -1023
    };
    static constexpr Format kSingle{23, 8, -127};
    static constexpr Format kDouble{52, 11, -1023};

    // Digits of the significand without point or leading zeros
    // ("1234" for 0.01234e3) and the decimal exponent such that the value
    // is 0.digits x 10^point; `truncated` tells that non-zero digits were
    // dropped after them.
    BigDecimal(std::string_view digits, int point, bool truncated) noexcept;

    // The IEEE bit pattern of the magnitude, rounded to nearest with ties to
    // even; `overflow` tells that it rounded to infinity.
    std::uint64_t ToBits(const Format& format, bool& overflow) noexcept;

    static constexpr int kMaxDigits = 800;

private:
    void Shift(int bits) noexcept;
    void ShiftLeft(unsigned bits) noexcept;
    void ShiftRight(unsigned bits) noexcept;
    void Trim() noexcept;
    std::uint64_t RoundedInteger() const noexcept;
    bool RoundsUp(int at) const noexcept;

    std::uint8_t digits_[kMaxDigits];  // 0..9, not characters
    int count_ = 0;
    int point_ = 0;
    bool truncated_ = false;
};

}  // namespace VelaPlugin::Data::Json
