// The pull reader and its lexer: token stream, options, escapes, number
// typing, end-of-input behaviour and error messages.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/JsonException.h"
#include "json/JsonReader.h"
#include "tests/json/JsonTestSupport.h"

namespace VelaPlugin::Data::Json {
namespace {

using JsonTest::MessageOf;

// The tokens of `text` as "Kind:value" words joined by spaces.
std::string Tokens(JsonReader& reader) {
    // The array is indexed by the numeric value of JsonToken, so its entries must stay in the
    // order of the enumerators.
    static const char* const kNames[] = {"None", "{",     "Name",   "}",      "[",    "]",   "Int",
                                         "Long", "Float", "Double", "String", "Bool", "Null"};
    std::string out;
    // Errors are not caught here. The message tests rely on JsonException passing through this
    // loop.
    while (reader.Read()) {
        if (!out.empty()) out += ' ';
        out += kNames[static_cast<int>(reader.Token())];
        std::visit(
            [&out](const auto& value) {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::string_view>) {
                    out += ':';
                    out += value;
                } else if constexpr (std::is_same_v<V, bool>) {
                    // bool is tested before the general branch, where a stream would print it as 1
                    // or 0.
                    out += value ? ":true" : ":false";
                } else if constexpr (!std::is_same_v<V, std::monostate>) {
                    // Numbers go through a default stream with six significant digits, so 1e39
                    // prints as 1e+39. Exact values are checked in NumberTyping instead.
                    std::ostringstream number;
                    number << value;
                    out += ':' + number.str();
                }
            },
            reader.Value());
    }
    return out;
}

std::string Tokens(std::string_view text) {
    JsonReader reader(text);
    return Tokens(reader);
}

TEST(JsonReader, ReportsEveryTokenKindWithItsValue) {
    // Colons and commas produce no tokens of their own; a property name and its value arrive as
    // two separate reads.
    EXPECT_EQ(Tokens(R"( {"a" : [1, -2, 3000000000, 2.5, 1e39, "s", true, false, null, {}],
                          "b": {"c": []} } )"),
              "{ Name:a [ Int:1 Int:-2 Long:3000000000 Float:2.5 Double:1e+39 String:s Bool:true "
              "Bool:false Null { } ] Name:b { Name:c [ ] } }");
}

TEST(JsonReader, NumberTyping) {
    struct Case {
        const char* literal;
        JsonToken token;
        double value;
    };
    // Integers are Int up to 32 bits and Long beyond that, up to 2^64 - 1 on the positive side.
    // Literals with a point or exponent are Float unless they overflow a single, then Double. What
    // exceeds even these ranges is no error but comes out as Int 0, as 1e400 does.
    const Case cases[] = {
        {"0", JsonToken::Int, 0},
        {"-0", JsonToken::Int, 0},
        {"2147483647", JsonToken::Int, 2147483647.0},
        {"-2147483648", JsonToken::Int, -2147483648.0},
        {"2147483648", JsonToken::Long, 2147483648.0},
        {"-9223372036854775808", JsonToken::Long, -9223372036854775808.0},
        {"9223372036854775807", JsonToken::Long, 9223372036854775807.0},
        {"18446744073709551615", JsonToken::Long, 18446744073709551615.0},  // unsigned
        {"99999999999999999999", JsonToken::Int, 0},
        {"-9223372036854775809", JsonToken::Int, 0},
        {"1e3", JsonToken::Float, 1000},
        {"2.5", JsonToken::Float, 2.5},
        {"3.14159265358979", JsonToken::Float, static_cast<double>(3.14159265358979f)},
        {"1E-3", JsonToken::Float, static_cast<double>(1e-3f)},
        {"123456789.125", JsonToken::Float, static_cast<double>(123456789.125f)},
        {"3.4028235e38", JsonToken::Float, static_cast<double>(3.4028235e38f)},
        {"1e39", JsonToken::Double, 1e39},
        {"-1.5e300", JsonToken::Double, -1.5e300},
        {"1e-50", JsonToken::Float, 0},                            // underflow is not overflow
        {"1e-40", JsonToken::Float, static_cast<double>(1e-40f)},  // a subnormal single
        {"1e400", JsonToken::Int, 0},
        {"-1e400", JsonToken::Int, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        // A bare number would be rejected at the top level, or lost at the end of input, so it is
        // wrapped in an array. The first Read takes the bracket and the second the number.
        JsonReader reader("[" + std::string(c.literal) + "]");
        ASSERT_TRUE(reader.Read());
        ASSERT_TRUE(reader.Read());
        EXPECT_EQ(reader.Token(), c.token);
        // Converting to double lets one column serve every numeric type. A value that is no number
        // becomes NaN, which equals nothing and so fails the comparison.
        const double value = std::visit(
            [](const auto& held) -> double {
                using V = std::decay_t<decltype(held)>;
                if constexpr (std::is_arithmetic_v<V>) {
                    return static_cast<double>(held);
                } else {
                    return std::nan("");
                }
            },
            reader.Value());
        EXPECT_EQ(value, c.value);
    }
    // The comparison as double can't show which type is held. 2^64 - 1 doesn't fit a signed 64-bit
    // integer, so the variant must hold the unsigned one.
    JsonReader reader("[18446744073709551615]");
    reader.Read();
    reader.Read();
    EXPECT_TRUE(std::holds_alternative<std::uint64_t>(reader.Value()));
}

TEST(JsonReader, NumbersSettledWhileScanningMatchTheFullConversion) {
    // Short literals are converted as they are scanned; each must come out
    // as the full conversion of its text has it, in type, value and sign.
    std::vector<std::string> literals = {
        "0",
        "-0",
        "-0.0",
        "0.0",
        "9999999",
        "-9999999",
        "9.999999",
        "0.1234567",
        "0.0000001",
        "0.00000001",
        "12345678",
        "1234567.5",
        "16777217",
        "1677721.7",
        "0.3",
        "-0.7",
        "2147483647",
        "-2147483648",
        "2147483648",
        "-2147483649",
        "999999999999999999",
        "-999999999999999999",
        "1000000000000000000",
        "0.0000000005",
        "1.00000000000",
        "5.000000",
        "1e3",
        "123456e-3",
        "-5E+2",
        "9999999e10",
        "1.5e-9",
        "1e-10",
        "1e-11",
        "1e11",
        "0e5",
        "-0e-3",
        "12e00000000003",
        "1e99999999",
        "1e-99999999",
    };
    // A sweep over significands of up to seven digits at every point.
    for (std::uint32_t digits = 7; digits < 10000000; digits = digits * 3 + 11) {
        std::string text = std::to_string(digits);
        // For 32 this adds 3.2, -0.3 and -0.32. The point is never put last, because "32." is not
        // a valid literal.
        for (std::size_t point = 1; point <= text.size(); ++point) {
            if (point < text.size()) {
                literals.push_back(text.substr(0, point) + "." + text.substr(point));
            }
            literals.push_back("-0." + text.substr(0, point));
        }
    }
    for (const std::string& literal : literals) {
        SCOPED_TRACE(literal);
        JsonReaderValue expected;
        // TypeNumber is told whether the literal is integral, and a point or an exponent is what
        // makes it not so.
        const bool integral = literal.find_first_of(".eE") == std::string::npos;
        // This is the reference: it converts the complete text, returns the token kind and stores
        // the value in expected.
        const JsonToken expectedToken = JsonReader::TypeNumber(literal, integral, expected);
        JsonReader reader("[" + literal + "]");
        ASSERT_TRUE(reader.Read());
        ASSERT_TRUE(reader.Read());
        EXPECT_EQ(reader.Token(), expectedToken);
        // This must stop the test on a mismatch, since std::get below would throw if the two
        // variants held different types.
        ASSERT_EQ(reader.Value().index(), expected.index());
        std::visit(
            [&expected](const auto& held) {
                using V = std::decay_t<decltype(held)>;
                if constexpr (std::is_arithmetic_v<V>) {
                    const V want = std::get<V>(expected);
                    EXPECT_EQ(held, want);
                    // Negative and positive zero compare equal, so the sign is checked apart;
                    // otherwise -0.0 read as 0.0 would go unnoticed.
                    EXPECT_EQ(std::signbit(static_cast<double>(held)),
                              std::signbit(static_cast<double>(want)));
                }
            },
            reader.Value());
    }
}

TEST(JsonReader, StringEscapesAndRawCharacters) {
    struct Case {
        const char* literal;
        std::string value;
    };
    // An escaped surrogate pair joins into one four-byte character, while a lone half is kept in
    // three-byte form. Raw line breaks, control characters and ill-formed bytes pass through
    // unchanged. The expected text is split before A because a hex escape would otherwise swallow
    // that letter.
    const Case cases[] = {
        {R"("\"\'\/\\\b\f\n\r\t")", "\"'/\\\b\f\n\r\t"},
        {R"('it\'s "quoted"')", "it's \"quoted\""},
        {R"("\u00e9\u00C9\u0041")",
         "\xC3\xA9\xC3\x89"
         "A"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},            // one character
        {R"("\ud800x\udc00")", "\xED\xA0\x80x\xED\xB0\x80"},  // lone surrogates kept
        {"\"line\nbreak\ttab\x01\"", "line\nbreak\ttab\x01"},
        {"\"caf\xC3\xA9 \xFF\"", "caf\xC3\xA9 \xFF"},  // other bytes are copied
        {R"("a long plain string without any escapes at all")",
         "a long plain string without any escapes at all"},
        {R"("mixed \n then a longer plain run \t end")", "mixed \n then a longer plain run \t end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        JsonReader reader("[" + std::string(c.literal) + "]");
        // Steps over the opening bracket; the string is the next token.
        reader.Read();
        ASSERT_TRUE(reader.Read());
        ASSERT_EQ(reader.Token(), JsonToken::String);
        EXPECT_EQ(std::get<std::string_view>(reader.Value()), c.value);
    }
}

TEST(JsonReader, CommentsAndQuotesFollowTheOptions) {
    // The last comment ends with the input instead of a line break. That is no error here, because
    // the array is already closed.
    EXPECT_EQ(Tokens("/* head */ [1, // line\n 2 /* x */ ] // tail"), "[ Int:1 Int:2 ]");
    EXPECT_EQ(Tokens("[1, // carriage return ends it too\r 2]"), "[ Int:1 Int:2 ]");
    // Here the array is still open, so the endless comment counts as unfinished input.
    EXPECT_EQ(MessageOf<JsonException>([] { Tokens("[1 /* never closed"); }),
              "Input doesn't evaluate to proper JSON text");

    JsonReader strict("[1, /* c */ 2]");
    // The option is set before the first Read, so it governs the whole text. With comments off,
    // the slash itself is the invalid character.
    strict.SetAllowComments(false);
    EXPECT_EQ(MessageOf<JsonException>([&] { Tokens(strict); }),
              "Invalid character '/' in input string");
    JsonReader doubleOnly("['a']");
    doubleOnly.SetAllowSingleQuotedStrings(false);
    EXPECT_EQ(MessageOf<JsonException>([&] { Tokens(doubleOnly); }),
              "Invalid character ''' in input string");
    // SkipNonMembers is true on a reader on which it was not set.
    EXPECT_TRUE(doubleOnly.SkipNonMembers());
}

// Three kinds of failure are told apart: a character the lexer can't accept, a complete token in a
// place where the grammar doesn't allow it, and input that ends while a container is open.
TEST(JsonReader, ErrorMessages) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Punctuation in the wrong place is reported by its decimal character code, so the bracket in
    // [1,] appears as 93. After a number a colon or slash fails earlier, as a character, because
    // it can't follow the digits: [1:2] names the character, ["a":2] the token 58. A character of
    // several bytes is shown whole, and an ill-formed byte as U+FFFD.
    const Case cases[] = {
        {"\"s\"", "Invalid token 'CharSeq' in input string"},
        {"true", "Invalid token 'True' in input string"},
        {"false", "Invalid token 'False' in input string"},
        {"null", "Invalid token 'Null' in input string"},
        {"123 ", "Invalid token 'Number' in input string"},
        {"[1,]", "Invalid token '93' in input string"},
        {"{,}", "Invalid token '44' in input string"},
        {"{\"a\" 1}", "Invalid token 'Number' in input string"},
        {"{\"a\":1,}", "Invalid token '125' in input string"},
        {"[\"a\":2]", "Invalid token '58' in input string"},
        {"[1:2]", "Invalid character ':' in input string"},
        {"[\"a\" \"b\"]", "Invalid token 'CharSeq' in input string"},
        {"{\"a\":1", "Input doesn't evaluate to proper JSON text"},
        {"[[[", "Input doesn't evaluate to proper JSON text"},
        {"[tru", "Input doesn't evaluate to proper JSON text"},
        {"[\"abc", "Input doesn't evaluate to proper JSON text"},
        {"[1/*c*/]", "Invalid character '/' in input string"},
        {"[+1]", "Invalid character '+' in input string"},
        {"[01]", "Invalid character '1' in input string"},
        {"[1.]", "Invalid character ']' in input string"},
        {"[1e+]", "Invalid character ']' in input string"},
        {"[-x]", "Invalid character 'x' in input string"},
        {"{1:2}", "Invalid character ':' in input string"},
        {"[True]", "Invalid character 'T' in input string"},
        {"[nul1]", "Invalid character '1' in input string"},
        {"[\"\\x\"]", "Invalid character 'x' in input string"},
        {"[\"\\u12G4\"]", "Invalid character 'G' in input string"},
        {"[/x]", "Invalid character 'x' in input string"},
        {"[] x", "Invalid character 'x' in input string"},
        {"\xC3\xA9", "Invalid character '\xC3\xA9' in input string"},
        {"\xFF", "Invalid character '\xEF\xBF\xBD' in input string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MessageOf<JsonException>([&] { Tokens(c.text); }), c.message);
    }
}

TEST(JsonReader, TokensRunningIntoTheEndOfInputAreLost) {
    // With no container open, a token cut off by the end of input is dropped without an error.
    // Thus "123" yields nothing, whereas "123 " is a finished number and is rejected as a
    // top-level value.
    for (const char* text :
         {"", "   \n\t", "123", "-", "1.5", "tru", "\"open", "/", "/* x", "// only a comment"}) {
        SCOPED_TRACE(text);
        JsonReader reader(text);
        EXPECT_FALSE(reader.Read());
        EXPECT_TRUE(reader.EndOfInput());
        EXPECT_EQ(reader.Token(), JsonToken::None);
        // Reading again after the end must stay false and not throw.
        EXPECT_FALSE(reader.Read());
    }
}

TEST(JsonReader, TopLevelValuesFollowOneAnother) {
    // Top-level values need no separator other than the space.
    EXPECT_EQ(Tokens("[1] {}"), "[ Int:1 ] { }");
    JsonReader stepwise("[1] {}");
    stepwise.Read();
    stepwise.Read();
    // Two reads have taken the bracket and the 1, so the array is still open. The third read
    // closes it and EndOfJson turns true.
    EXPECT_FALSE(stepwise.EndOfJson());
    stepwise.Read();
    EXPECT_TRUE(stepwise.EndOfJson());
    // More input follows the finished value, so Read goes on with the object and EndOfJson becomes
    // false again until that is closed.
    EXPECT_TRUE(stepwise.Read());
    EXPECT_EQ(stepwise.Token(), JsonToken::ObjectStart);
    EXPECT_FALSE(stepwise.EndOfJson());
    stepwise.Read();
    EXPECT_TRUE(stepwise.EndOfJson());
    EXPECT_FALSE(stepwise.Read());
    EXPECT_TRUE(stepwise.EndOfInput());

    // A second value that is no object or array fails only when read.
    JsonReader trailing("[] 5 ");
    // Two reads consume the empty array. The space after 5 matters: without it the number would
    // run into the end and be lost, and no error would be raised.
    trailing.Read();
    trailing.Read();
    EXPECT_EQ(MessageOf<JsonException>([&] { trailing.Read(); }),
              "Invalid token 'Number' in input string");
    EXPECT_FALSE(trailing.Read());  // closed after the error
}

TEST(JsonReader, SourcesAndClose) {
    std::istringstream stream(R"({"k": "v"})");
    JsonReader fromStream(stream);
    EXPECT_EQ(Tokens(fromStream), "{ Name:k String:v }");

    // The temporary string is gone after this statement, so the reader has to keep the text
    // itself; a mere view would dangle by the time it is read.
    JsonReader owning(std::string("[true]"));
    EXPECT_EQ(Tokens(owning), "[ Bool:true ]");

    JsonReader closed("[1, 2]");
    closed.Read();
    // Closing in the middle of an array ends reading quietly: Read returns false instead of
    // reporting unfinished input, and the current token is None.
    closed.Close();
    EXPECT_FALSE(closed.Read());
    EXPECT_EQ(closed.Token(), JsonToken::None);

    // A typed variable makes the null a const char*. The constructor itself throws, before there
    // is a reader to use.
    const char* nullText = nullptr;
    EXPECT_THROW(JsonReader{nullText}, std::invalid_argument);
}

}  // namespace
}  // namespace VelaPlugin::Data::Json
