#include "json/BigDecimal.h"

#include <algorithm>
#include <cstring>

namespace VelaPlugin::Data::Json {

namespace {

// The largest shift done in one pass: a digit times 2^60 plus the carry
// still fits 64 bits.
constexpr unsigned kMaxShift = 60;

// Bits to shift by to move the decimal point by about `point` digits
// without overshooting (2^powers[i] < 10^i).
constexpr int kPowers[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};
constexpr int kPowerCount = static_cast<int>(sizeof kPowers / sizeof kPowers[0]);

}  // namespace

BigDecimal::BigDecimal(std::string_view digits, int point, bool truncated) noexcept
    : point_(point), truncated_(truncated) {
    for (const char c : digits) {
        if (count_ < kMaxDigits) {
            digits_[count_++] = static_cast<std::uint8_t>(c - '0');
        } else if (c != '0') {
            truncated_ = true;
        }
    }
    Trim();
}

void BigDecimal::Trim() noexcept {
    while (count_ > 0 && digits_[count_ - 1] == 0) {
        --count_;
    }
    if (count_ == 0) point_ = 0;
}

void BigDecimal::Shift(int bits) noexcept {
    if (count_ == 0) return;
    for (; bits > static_cast<int>(kMaxShift); bits -= static_cast<int>(kMaxShift)) {
        ShiftLeft(kMaxShift);
    }
    for (; bits < -static_cast<int>(kMaxShift); bits += static_cast<int>(kMaxShift)) {
        ShiftRight(kMaxShift);
    }
    if (bits > 0) ShiftLeft(static_cast<unsigned>(bits));
    if (bits < 0) ShiftRight(static_cast<unsigned>(-bits));
}

void BigDecimal::ShiftLeft(unsigned bits) noexcept {
    // Multiplying by 2^bits (bits <= 60) adds at most 19 digits; the product
    // is built from the last digit up at the end of a scratch buffer.
    std::uint8_t product[kMaxDigits + 20];
    int write = kMaxDigits + 20;
    std::uint64_t carry = 0;
    for (int read = count_ - 1; read >= 0; --read) {
        const std::uint64_t n = (std::uint64_t{digits_[read]} << bits) + carry;
        carry = n / 10;
        product[--write] = static_cast<std::uint8_t>(n - carry * 10);
    }
    while (carry > 0) {
        const std::uint64_t n = carry;
        carry = n / 10;
        product[--write] = static_cast<std::uint8_t>(n - carry * 10);
    }
    const int length = kMaxDigits + 20 - write;
    point_ += length - count_;
    count_ = std::min(length, kMaxDigits);
    for (int i = count_; i < length; ++i) {
        if (product[write + i] != 0) truncated_ = true;
    }
    std::memcpy(digits_, product + write, static_cast<std::size_t>(count_));
    Trim();
}

void BigDecimal::ShiftRight(unsigned bits) noexcept {
    int read = 0;
    int write = 0;
    std::uint64_t n = 0;
    // Take enough leading digits for the first quotient digit.
    for (; (n >> bits) == 0; ++read) {
        if (read >= count_) {
            if (n == 0) {
                count_ = 0;
                point_ = 0;
                return;
            }
            while ((n >> bits) == 0) {
                n *= 10;
                ++read;
            }
            break;
        }
        n = n * 10 + digits_[read];
    }
    point_ -= read - 1;

    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    for (; read < count_; ++read) {
        const std::uint64_t digit = n >> bits;
        n &= mask;
        digits_[write++] = static_cast<std::uint8_t>(digit);
        n = n * 10 + digits_[read];
    }
    // The remainder gives further digits.
    while (n > 0) {
        const std::uint64_t digit = n >> bits;
        n &= mask;
        if (write < kMaxDigits) {
            digits_[write++] = static_cast<std::uint8_t>(digit);
        } else if (digit > 0) {
            truncated_ = true;
        }
        n *= 10;
    }
    count_ = write;
    Trim();
}

bool BigDecimal::RoundsUp(int at) const noexcept {
    if (at < 0 || at >= count_) return false;
    if (digits_[at] == 5 && at + 1 == count_) {
        // Exactly half, unless digits were dropped: then a little more.
        if (truncated_) return true;
        return at > 0 && digits_[at - 1] % 2 == 1;
    }
    return digits_[at] >= 5;
}

std::uint64_t BigDecimal::RoundedInteger() const noexcept {
    if (point_ > 20) return ~std::uint64_t{0};
    std::uint64_t n = 0;
    int i = 0;
    for (; i < point_ && i < count_; ++i) {
        n = n * 10 + digits_[i];
    }
    for (; i < point_; ++i) {
        n *= 10;
    }
    if (RoundsUp(point_)) ++n;
    return n;
}

std::uint64_t BigDecimal::ToBits(const Format& format, bool& overflow) noexcept {
    overflow = false;
    const int maxExponent = (1 << format.exponentBits) - 1;
    const auto assemble = [&format](std::uint64_t mantissa, int exponent) {
        const std::uint64_t fraction = mantissa & ((std::uint64_t{1} << format.mantissaBits) - 1);
        const auto biased = static_cast<std::uint64_t>(exponent - format.bias) &
                            ((std::uint64_t{1} << format.exponentBits) - 1);
        return fraction | (biased << format.mantissaBits);
    };
    const auto infinity = [&] {
        overflow = true;
        return assemble(0, maxExponent + format.bias);
    };

    if (count_ == 0 || point_ < -330) return 0;
    if (point_ > 310) return infinity();

    // Scale by powers of two into [0.5, 1).
    int exponent = 0;
    while (point_ > 0) {
        const int n = point_ >= kPowerCount ? 27 : kPowers[point_];
        Shift(-n);
        exponent += n;
    }
    while (point_ < 0 || (point_ == 0 && digits_[0] < 5)) {
        const int n = -point_ >= kPowerCount ? 27 : kPowers[-point_];
        Shift(n);
        exponent -= n;
    }
    // [0.5, 1) is [1, 2) one binary place up.
    --exponent;

    // Below the smallest normal exponent the value is subnormal.
    if (exponent < format.bias + 1) {
        const int n = format.bias + 1 - exponent;
        Shift(-n);
        exponent += n;
    }
    if (exponent - format.bias >= maxExponent) return infinity();

    Shift(1 + format.mantissaBits);
    std::uint64_t mantissa = RoundedInteger();
    // Rounding may carry into a new leading bit.
    if (mantissa == (std::uint64_t{2} << format.mantissaBits)) {
        mantissa >>= 1;
        ++exponent;
        if (exponent - format.bias >= maxExponent) return infinity();
    }
    if ((mantissa & (std::uint64_t{1} << format.mantissaBits)) == 0) exponent = format.bias;
    return assemble(mantissa, exponent);
}

}  // namespace VelaPlugin::Data::Json
