// Decimal text to single and double: correctly rounded for every input,
// without the standard library's floating-point from_chars (absent from
// some C++ libraries). The C library's strtod and strtof in the "C" locale
// (the locale of the test) serve as the reference.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "json/NumberText.h"

namespace {

using VelaPlugin::Data::Json::NumberText;
using Result = NumberText::FloatResult;

// The reference reading: the nearest value, or Overflow where strtod
// rounds to infinity.
template <class T>
Result Reference(const std::string& text, T& value) {
    T parsed;
    if constexpr (std::is_same_v<T, float>) {
        parsed = std::strtof(text.c_str(), nullptr);
    } else {
        parsed = std::strtod(text.c_str(), nullptr);
    }
    if (std::isinf(parsed)) return Result::Overflow;
    value = parsed;
    return Result::Ok;
}

template <class T>
void ExpectLikeReference(const std::string& text) {
    T expected = 0;
    T actual = 0;
    const Result expectedResult = Reference(text, expected);
    Result actualResult;
    if constexpr (std::is_same_v<T, float>) {
        actualResult = NumberText::ParseFloat(text, actual);
    } else {
        actualResult = NumberText::ParseDouble(text, actual);
    }
    ASSERT_EQ(actualResult, expectedResult) << text;
    if (expectedResult == Result::Ok) {
        using Bits = std::conditional_t<std::is_same_v<T, float>, std::uint32_t, std::uint64_t>;
        ASSERT_EQ(std::bit_cast<Bits>(actual), std::bit_cast<Bits>(expected)) << text;
    }
}

TEST(NumberText, HardCasesRoundCorrectly) {
    // Ties, values a hair off a tie, the ends of both ranges, subnormals,
    // long significands and huge exponents.
    const char* const cases[] = {
        "0",
        "-0",
        "0.0e5",
        "1",
        "0.1",
        "-2.5",
        ".5",
        "5.",
        "9007199254740993",                      // tie between two doubles: to even
        "9007199254740993.0000000000000000001",  // just above the tie
        "1.000000059604644775390625",            // tie between two singles
        "1.0000000596046447753906250000000001",  // just above it
        "1.00000005960464477539062499999999999",
        "3.4028235e38",
        "3.4028235677973366e38",  // just below the single overflow bound
        "3.4028235677973367e38",  // just above it
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e-40",  // a subnormal single
        "1.4e-45",
        "7e-46",
        "7.1e-46",
        "4.9e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "1e-400",
        "1e400",
        "123456789012345678901234567890.5",
        "0.000000000000000000000000000000000000000000001e46",
        "7.038531e-26",
        "8.589973e9",
        "1e23",
        "8.41e21",
        "4.35e-15",
        "1448997445238699",
        "3.14159265358979",
        "100000000000000000000000000000000000000000000000000000000000e-40",
    };
    for (const char* text : cases) {
        ExpectLikeReference<float>(text);
        ExpectLikeReference<double>(text);
    }
    // A significand of more digits than the exact arithmetic keeps: only
    // the dropped digits decide that it lies above the tie.
    const std::string tie = "9007199254740993";
    ExpectLikeReference<double>(tie + "." + std::string(1000, '0'));
    ExpectLikeReference<double>(tie + "." + std::string(1000, '0') + "1");
    ExpectLikeReference<double>("0." + std::string(2000, '0') + "1e2000");
}

TEST(NumberText, RandomTextsRoundCorrectly) {
    // Shortest and fixed-precision texts of random bit patterns, and random
    // decimal texts around the midpoints between neighbouring singles.
    std::mt19937_64 random(20240601);
    char text[96];
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const auto wide = std::bit_cast<double>(bits);
        if (std::isfinite(single)) {
            std::snprintf(text, sizeof text, "%.*g", static_cast<int>(bits % 12) + 1,
                          static_cast<double>(single));
            ExpectLikeReference<float>(text);
            const double next = std::nextafter(single, std::numeric_limits<float>::infinity());
            std::snprintf(text, sizeof text, "%.*e", 16 + static_cast<int>(bits % 8),
                          (static_cast<double>(single) + next) / 2);
            ExpectLikeReference<float>(text);
        }
        if (std::isfinite(wide)) {
            std::snprintf(text, sizeof text, "%.*e", static_cast<int>(bits % 20), wide);
            ExpectLikeReference<double>(text);
            ExpectLikeReference<float>(text);
            std::snprintf(text, sizeof text, "%.17g", wide);
            ExpectLikeReference<double>(text);
        }
    }
}

TEST(NumberText, ShortestTextsReadBackExactly) {
    // The shortest text that identifies a value reads back as that value.
    std::mt19937_64 random(7);
    char text[64];
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t bits = random();
        const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const auto wide = std::bit_cast<double>(bits);
        if (std::isfinite(single)) {
            const std::string written(text, std::to_chars(text, text + sizeof text, single).ptr);
            float back = 0;
            ASSERT_EQ(NumberText::ParseFloat(written, back), Result::Ok) << written;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(single))
                << written;
        }
        if (std::isfinite(wide)) {
            const std::string written(text, std::to_chars(text, text + sizeof text, wide).ptr);
            double back = 0;
            ASSERT_EQ(NumberText::ParseDouble(written, back), Result::Ok) << written;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(back), bits) << written;
        }
    }
}

TEST(NumberText, AcceptsOnlyPlainDecimals) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"", false},     {"-", false},   {".", false},         {"-.", false},     {"+1", false},
        {" 1", false},   {"1 ", false},  {"1e", false},        {"1e+", false},    {"1.5.2", false},
        {"0x10", false}, {"inf", false}, {"-infinity", false}, {"nan", false},    {"1,5", false},
        {"--1", false},  {"1e5", true},  {"1E+5", true},       {"-1.5e-5", true}, {"007", true},
        {".25", true},   {"25.", true},  {"-0.0", true},
    };
    for (const Case& c : cases) {
        double wide = 0;
        float single = 0;
        EXPECT_EQ(NumberText::ParseDouble(c.text, wide) == Result::Ok, c.accepted) << c.text;
        EXPECT_EQ(NumberText::ParseFloat(c.text, single) == Result::Ok, c.accepted) << c.text;
    }
    double untouched = 42;
    EXPECT_EQ(NumberText::ParseDouble("1e999", untouched), Result::Overflow);
    EXPECT_EQ(untouched, 42);
    double negativeZero = 1;
    EXPECT_EQ(NumberText::ParseDouble("-1e-999", negativeZero), Result::Ok);
    EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
}

}  // namespace
