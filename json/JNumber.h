#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "json/JValue.h"
#include "json/JsonWriter.h"
#include "json/NumberText.h"

namespace VelaPlugin::Data::Json {

// JNumber<T>: the shared body of the four number classes (JInt, JLong,
// JFloat, JDouble), each holding one T. Every numeric accessor converts the
// held value: widening is exact, 64 to 32 bits keeps the low bits, floating
// to integer truncates toward zero (saturating, NaN giving 0), double to
// single and integer to floating take the nearest value. A number equals
// only a number of the same class holding the same value.
template <class T>
class JNumber : public JValue {
public:
    JScalar Value() const override { return value_; }

    JScalar AsValue() const override { return value_; }
    std::int32_t AsInt() const override { return Convert<std::int32_t>(value_); }
    std::int64_t AsLong() const override { return Convert<std::int64_t>(value_); }
    float AsFloat() const override { return Convert<float>(value_); }
    double AsDouble() const override { return Convert<double>(value_); }

    JScalar GetValue() const override { return value_; }
    std::optional<std::int32_t> GetInt() const override { return AsInt(); }
    std::optional<std::int64_t> GetLong() const override { return AsLong(); }
    std::optional<float> GetFloat() const override { return AsFloat(); }
    std::optional<double> GetDouble() const override { return AsDouble(); }

    using JToken::OptString;
    JScalar OptValue(JScalar) const override { return value_; }
    std::int32_t OptInt(std::int32_t) const override { return AsInt(); }
    std::int64_t OptLong(std::int64_t) const override { return AsLong(); }
    float OptFloat(float) const override { return AsFloat(); }
    double OptDouble(double) const override { return AsDouble(); }
    std::optional<std::string> OptString(std::optional<std::string>) const override {
        return ToString();
    }

    // Plain decimal for integers; the general format (7 or 15 significant
    // digits) for singles and doubles, without the ".0" the writer adds.
    std::string ToString() const override {
        if constexpr (std::is_integral_v<T>) {
            return std::to_string(value_);
        } else {
            return NumberText::General(value_);
        }
    }

    bool Equals(const JToken& other) const override {
        const auto* number = dynamic_cast<const JNumber<T>*>(&other);
        if (number == nullptr) return false;
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(value_) && std::isnan(number->value_)) return true;
        }
        return value_ == number->value_;
    }

    std::size_t HashCode() const override {
        if constexpr (std::is_same_v<T, std::int64_t>) {
            const auto bits = static_cast<std::uint64_t>(value_);
            return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<std::size_t>(value_);
        } else {
            if (value_ == 0) return 0;  // both zeros alike
            if (std::isnan(value_)) return 0x7FC00000u;
            return std::hash<T>{}(value_);
        }
    }

    void Write(JsonWriter& writer) const override { writer.Write(value_); }

protected:
    explicit JNumber(T value) noexcept : JValue(JType::Number), value_(value) {}

private:
    template <class R, class S>
    static R Convert(S value) noexcept {
        if constexpr (std::is_integral_v<R> && std::is_floating_point_v<S>) {
            if (std::isnan(value)) return 0;
            // Bounds are powers of two, exact in every floating type.
            constexpr S kLimit = static_cast<S>(std::numeric_limits<R>::max() / 2 + 1) * 2;
            if (value >= kLimit) return std::numeric_limits<R>::max();
            if (value < -kLimit) return std::numeric_limits<R>::min();
            return static_cast<R>(value);
        } else if constexpr (std::is_same_v<R, float> && std::is_same_v<S, double>) {
            // Beyond the single range, round as IEEE does: up to the midpoint
            // below 2^128 to the largest single, from there on to infinity.
            constexpr double kOverflow = 3.4028235677973366e+38;
            if (value >= kOverflow) return std::numeric_limits<float>::infinity();
            if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
            if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
            if (value < -std::numeric_limits<float>::max()) {
                return -std::numeric_limits<float>::max();
            }
            return static_cast<float>(value);
        } else {
            return static_cast<R>(value);
        }
    }

    T value_;
};

extern template class JNumber<std::int32_t>;
extern template class JNumber<std::int64_t>;
extern template class JNumber<float>;
extern template class JNumber<double>;

}  // namespace VelaPlugin::Data::Json
