#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace VelaPlugin::Data::Json {

// NumberText: conversions between numbers and text that do not depend on
// the locale ("." decimal point, "-" sign, no grouping).
//
// The general format writes at most `precision` significant digits (7 for a
// single, 15 for a double), correctly rounded with ties away from zero, in
// the shortest form without trailing zeros; exponent notation ("E", a sign
// and at least two digits) is used when the decimal exponent is below -4 or
// at least `precision`. Non-finite values give "NaN", "Infinity" and
// "-Infinity".
//
// The TryParse functions read text held in a JSON string the lenient way:
// surrounding white space (tab to carriage return, space) and a leading
// sign are allowed.
class NumberText {
public:
    NumberText() = delete;

    // Outcome of reading a decimal literal as a binary floating value.
    enum class FloatResult { Ok, Overflow, Invalid };

    // Plain is the general format itself; Json adds ".0" when the text
    // shows neither point nor exponent and writes null for non-finite values.
    enum class Style { Plain, Json };
    // The longest text Format writes.
    static constexpr std::size_t kMaxFormatted = 32;

    // Writes the general format at `out` (room for kMaxFormatted bytes) and
    // returns the end of the text.
    static char* Format(char* out, float value, Style style) noexcept;
    static char* Format(char* out, double value, Style style) noexcept;
    static std::string General(float value);
    static std::string General(double value);

    // Reads a whole decimal text, "[-]digits[.digits][(e|E)[+-]digits]"
    // with at least one digit before or after the point, as the nearest
    // single/double (ties to even, subnormals included), so every text the
    // general format or a shortest round-trip printer writes reads back as
    // the same value. Nothing but these characters is accepted (no white
    // space, "+", "inf" or "nan"), whatever the locale. A value too small
    // for the type reads as a signed zero; one too large reports Overflow
    // and leaves `value` alone.
    static FloatResult ParseFloat(std::string_view literal, float& value) noexcept;
    static FloatResult ParseDouble(std::string_view literal, double& value) noexcept;

    static bool TryParseInt32(std::string_view text, std::int32_t& value) noexcept;
    static bool TryParseInt64(std::string_view text, std::int64_t& value) noexcept;
    static bool TryParseFloat(std::string_view text, float& value) noexcept;
    static bool TryParseDouble(std::string_view text, double& value) noexcept;
    // "true" / "false" in any letter case.
    static bool TryParseBool(std::string_view text, bool& value) noexcept;
};

}  // namespace VelaPlugin::Data::Json
