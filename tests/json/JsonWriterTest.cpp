// Tokens to text: writer validation, compact and pretty layout, string
// escapes and the number formats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "json/Json.h"
#include "json/NumberText.h"
#include "tests/json/JsonTestSupport.h"

namespace VelaPlugin::Data::Json {
namespace {

using JsonTest::MessageOf;

// Drives `writer` through a script: { } [ ] open and close, p writes the
// property "k", v the value 1.
void Play(JsonWriter& writer, std::string_view script) {
    // A refused step throws out of this loop, so the rest of the script is skipped and the writer
    // keeps the text produced so far.
    for (const char step : script) {
        switch (step) {
            case '{': writer.WriteObjectStart(); break;
            case '}': writer.WriteObjectEnd(); break;
            case '[': writer.WriteArrayStart(); break;
            case ']': writer.WriteArrayEnd(); break;
            case 'p': writer.WritePropertyName("k"); break;
            // Whatever is not one of the characters above, v included, writes a 1.
            default: writer.Write(1); break;
        }
    }
}

TEST(JsonWriter, ValidationMessages) {
    struct Case {
        const char* script;
        const char* message;
        const char* textBefore;
    };
    // The last character of a script is the step that must be refused; the ones before it are
    // valid. Which message appears depends on both the step and what is open: a second container
    // in an object lacks a property, while a plain value there simply can't be added.
    const Case cases[] = {
        {"{}v", "A complete JSON symbol has already been written", "{}"},
        {"[]{", "A complete JSON symbol has already been written", "[]"},
        {"]", "Can't close an array here", ""},
        {"{]", "Can't close an array here", "{"},
        {"}", "Can't close an object here", ""},
        {"[v}", "Can't close an object here", "[1"},
        {"{p}", "Can't close an object here", "{\"k\":"},
        {"{{", "Expected a property", "{"},
        {"{pv[", "Expected a property", "{\"k\":1"},
        {"p", "Can't add a property here", ""},
        {"[p", "Can't add a property here", "["},
        {"{pp", "Can't add a property here", "{\"k\":"},
        {"v", "Can't add a value here", ""},
        {"{v", "Can't add a value here", "{"},
        {"{pvv", "Can't add a value here", "{\"k\":1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        JsonWriter writer;
        EXPECT_EQ(MessageOf<JsonException>([&] { Play(writer, c.script); }), c.message);
        // A refused call leaves no trace, not even a separator: after {pv[ the text ends in 1,
        // without a comma.
        EXPECT_EQ(writer.ToString(), c.textBefore);
    }
    // A scalar has no enclosing container, so the validating writer refuses it at the top level.
    // ToString on a scalar gives plain text instead.
    EXPECT_EQ(MessageOf<JsonException>([] { JInt(5).ToFormatString(); }), "Can't add a value here");
    EXPECT_EQ(MessageOf<JsonException>([] { JNone().ToFormatString(); }), "Can't add a value here");
}

TEST(JsonWriter, CompactAndPrettyLayout) {
    JObject object;
    object.Set("a", 1);
    object.Set("b", JToken::Create(std::vector<JTokenPtr>{JToken::From(true), JToken::From("x")}));
    EXPECT_EQ(object.ToString(), R"({"a":1,"b":[true,"x"]})");
    // Pretty text uses one tab per level and a space after the colon; compact text has neither.
    EXPECT_EQ(object.ToFormatString(), "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\t\"x\"\n\t]\n}");
    // An empty container still puts its closing bracket on a line of its own.
    EXPECT_EQ(JObject().ToFormatString(), "{\n}");
    EXPECT_EQ(JArray().ToFormatString(), "[\n]");
    EXPECT_EQ(JObject::Parse(R"({"a":[],"b":{}})")->ToFormatString(),
              "{\n\t\"a\": [\n\t],\n\t\"b\": {\n\t}\n}");
    EXPECT_EQ(JArray::Parse("[[1],{\"k\":null}]")->ToFormatString(),
              "[\n\t[\n\t\t1\n\t],\n\t{\n\t\t\"k\": null\n\t}\n]");

    JsonWriter wide;
    wide.SetPrettyPrint(true);
    // The value counts tabs per level, so the 1 at depth two is indented by four.
    wide.SetIndentValue(2);
    Play(wide, "{p[v]}");
    EXPECT_EQ(wide.ToString(), "{\n\t\t\"k\": [\n\t\t\t\t1\n\t\t]\n}");
}

TEST(JsonWriter, StringEscapes) {
    struct Case {
        std::string value;
        const char* json;
    };
    const Case cases[] = {
        {"plain / text", R"("plain / text")"},
        {"\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
        {std::string("\x01\x1f\x7f\0", 4), R"("\u0001\u001F\u007F\u0000")"},
        {"caf\xC3\xA9 \xE6\xBC\xA2", R"("caf\u00E9 \u6F22")"},
        {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},
        {"\xED\xA0\x80", R"("\uD800")"},  // a lone surrogate as read
        {"\xFF\xC0\xAF"
         "a\xE6\xBC",
         R"("\uFFFD\uFFFD\uFFFDa\uFFFD\uFFFD")"},  // ill-formed bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JArray array;
        array.Add(c.value);
        EXPECT_EQ(array.ToString(), "[" + std::string(c.json) + "]");
    }
    JObject object;
    // A default JString is written as null and not as empty quotes. Member names are escaped like
    // values.
    object.Set("k\"ey", std::make_shared<JString>());
    EXPECT_EQ(object.ToString(), R"({"k\"ey":null})");
}

TEST(JsonWriter, NumberFormats) {
    struct Case {
        JTokenPtr number;
        const char* json;
        const char* plain;
    };
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Singles are rounded to 7 significant digits and doubles to 15, which turns 0.1 + 0.2 into
    // 0.3. Exponent form starts below 1e-4 or once the exponent reaches the precision: 1e14 is
    // fixed, 1e15 is not. JSON text adds .0 to a whole floating number in fixed form, and NaN and
    // infinity become null.
    const Case cases[] = {
        {JToken::From(1.0f), "1.0", "1"},
        {JToken::From(0.1), "0.1", "0.1"},
        {JToken::From(1e20), "1E+20", "1E+20"},
        {JToken::From(-5), "-5", "-5"},
        {JToken::From(0.0001), "0.0001", "0.0001"},
        {JToken::From(0.00001), "1E-05", "1E-05"},
        {JToken::From(1e15), "1E+15", "1E+15"},
        {JToken::From(1e14), "100000000000000.0", "100000000000000"},
        {JToken::From(1.0 / 3), "0.333333333333333", "0.333333333333333"},
        {JToken::From(0.1 + 0.2), "0.3", "0.3"},
        {JToken::From(-1.5e-300), "-1.5E-300", "-1.5E-300"},
        {JToken::From(1e7f), "1E+07", "1E+07"},
        {JToken::From(1234567.0f), "1234567.0", "1234567"},
        {JToken::From(9999999.0f), "9999999.0", "9999999"},
        {JToken::From(1000000.5f), "1000001.0", "1000001"},  // ties away from zero
        {JToken::From(3.14159265358979f), "3.141593", "3.141593"},
        {JToken::From(123456789.0f), "1.234568E+08", "1.234568E+08"},
        {JToken::From(std::numeric_limits<float>::max()), "3.402823E+38", "3.402823E+38"},
        {JToken::From(std::numeric_limits<float>::denorm_min()), "1.401298E-45", "1.401298E-45"},
        {JToken::From(nanF), "null", "NaN"},
        {JToken::From(-inf), "null", "-Infinity"},
        {JToken::From(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808",
         "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JArray array;
        array.Add(c.number);
        EXPECT_EQ(array.ToString(), "[" + std::string(c.json) + "]");
        // ToString on the number itself gives the plain form, without the added .0 and with NaN
        // and -Infinity spelled out.
        EXPECT_EQ(c.number->ToString(), c.plain);
    }
    JsonWriter writer;
    writer.WriteArrayStart();
    // The writer takes the full unsigned range, although parsing this number into a tree fails.
    writer.Write(std::numeric_limits<std::uint64_t>::max());
    // A null C string is written as null; the cast selects that overload.
    writer.Write(static_cast<const char*>(nullptr));
    writer.WriteArrayEnd();
    EXPECT_EQ(writer.ToString(), "[18446744073709551615,null]");
}

// Reference general format from the exact decimal expansion printed by
// snprintf, rounded half away from zero on the digit string.
std::string ReferenceGeneral(double value, int precision) {
    char text[128];
    // This prints 61 significant digits, far more than the 7 or 15 kept, and the buffer has room
    // for them with sign and exponent.
    std::snprintf(text, sizeof text, "%.60e", value);
    const bool negative = text[0] == '-';
    const char* p = text + (negative ? 1 : 0);
    std::string digits;
    // Collects the digits without the point and stops at the e, so that the exponent can be read
    // from the next character.
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    int exponent = std::atoi(p + 1);
    // The first dropped digit decides, and 5 rounds up even in a tie: 1000000.5 at 7 digits gives
    // 1000001. It must be looked at before resize cuts it off.
    const bool up = digits[static_cast<std::size_t>(precision)] >= '5';
    digits.resize(static_cast<std::size_t>(precision));
    if (up) {
        int i = precision - 1;
        // The carry runs left through the nines. If all of them were nines, a leading 1 is put in,
        // the last zero is dropped to keep the length, and the exponent grows: 9.9999995 at 7
        // digits becomes 10.
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i--)] = '0';
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    // Trailing zeros carry no information in this format, but one digit has to remain.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= precision) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char suffix[16];
        // The exponent has a sign and at least two digits, as in E-05 and E-300.
        std::snprintf(suffix, sizeof suffix, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        return out + suffix;
    }
    if (exponent < 0) {
        // For 0.0001 the exponent is -4, so three zeros go between the point and the digit.
        return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto integer = static_cast<std::size_t>(exponent + 1);
    // When the digits run out before the point, zeros fill the gap: 1e14 has one digit and 15
    // integer places, so 14 zeros are added. Otherwise the point falls inside, and digits 25 with
    // exponent 0 give 2.5.
    if (digits.size() <= integer) return out + digits + std::string(integer - digits.size(), '0');
    return out + digits.substr(0, integer) + "." + digits.substr(integer);
}

TEST(JsonWriter, GeneralFormatMatchesTheExactlyRoundedReference) {
    // The fixed seed makes the generator deliver the same sequence on each run.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200000; ++i) {
        float single;
        const auto bits = static_cast<std::uint32_t>(random());
        // Using random bits as a float reaches the whole exponent range, subnormals included,
        // which random decimals would not.
        std::memcpy(&single, &bits, sizeof single);
        // Infinity and NaN must be kept from the reference, whose scan for the e would run past
        // their text. Skipping here also skips the remaining checks of this round.
        if (!std::isfinite(single) || single == 0) continue;
        ASSERT_EQ(NumberText::General(single), ReferenceGeneral(single, 7)) << bits;
        // Short decimals, the common case in game data.
        const float decimal =
            static_cast<float>(static_cast<std::int64_t>(random() % 20000001) - 10000000) /
            std::pow(10.0f, static_cast<float>(random() % 9));
        if (decimal != 0) {
            ASSERT_EQ(NumberText::General(decimal), ReferenceGeneral(decimal, 7));
        }
        double number;
        const std::uint64_t wide = random();
        std::memcpy(&number, &wide, sizeof number);
        if (std::isfinite(number) && number != 0) {
            ASSERT_EQ(NumberText::General(number), ReferenceGeneral(number, 15)) << wide;
        }
        // Amounts from 0 to 999999.99 with two decimals; zero is left out below.
        const double cents = static_cast<double>(random() % 100000000) / 100.0;
        if (cents != 0) {
            ASSERT_EQ(NumberText::General(cents), ReferenceGeneral(cents, 15));
        }
    }
}

TEST(JsonWriter, OutsideSinkResetAndUnvalidatedWriting) {
    std::ostringstream sink;
    JsonWriter toStream(sink);
    EXPECT_THROW(Play(toStream, "[v}"), JsonException);
    EXPECT_EQ(sink.str(), "[1");  // text before the failure is kept
    // With an outside stream the text goes there, and the writer's own string stays empty.
    EXPECT_EQ(toStream.ToString(), "");

    JsonWriter writer;
    Play(writer, "[v]");
    // Without the reset the next brace would be refused, because a complete array has already been
    // written.
    writer.Reset();
    Play(writer, "{pv}");
    EXPECT_EQ(writer.ToString(), R"({"k":1})");

    JsonWriter loose;
    loose.SetValidate(false);
    // With validation off, unbalanced brackets and stray values are accepted, yet commas are still
    // placed: before a value or an opening bracket that follows something finished, but not before
    // a closing bracket or right after a name.
    Play(loose, "]}v{p]]v");
    EXPECT_EQ(loose.ToString(), R"(]},1,{"k":]],1)");
}

}  // namespace
}  // namespace VelaPlugin::Data::Json
