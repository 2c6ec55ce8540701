// Typed access to tokens: the As / Get / Opt families, number conversions,
// conversions from and to plain values, and Create.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "json/Json.h"
#include "tests/json/JsonTestSupport.h"

namespace VelaPlugin::Data::Json {
namespace {

using JsonTest::MessageOf;

// One strict accessor, the letter that marks the classes supporting it, and
// its Get and Opt counterparts reduced to "gave a value / the default".
struct Accessor {
    // Also used word for word in the expected exception text, so it must match the method's real
    // name.
    const char* name;
    // Looked up in the strings of ClassCase. The four number accessors share 'N' because a class
    // supports either all of them or none.
    char family;
    // Called only to see whether it throws; the value is dropped.
    std::function<void(const JToken&)> as;
    std::function<bool(const JToken&)> getHasValue;
    // The probe must tell the default from a stored value. Numbers use -99 while the tokens hold
    // 7, and the bool probe asks with both defaults, since a stored true would pass for a default
    // of true.
    std::function<bool(const JToken&)> optGaveDefault;
};

const std::vector<Accessor>& Accessors() {
    // Built once on the first call, since the table is walked again for each token class.
    static const std::vector<Accessor> accessors = {
        {"AsValue", 'V', [](const JToken& t) { t.AsValue(); },
         [](const JToken& t) { return !std::holds_alternative<std::monostate>(t.GetValue()); },
         [](const JToken& t) {
             // The held type is tested before std::get, which would throw if the scalar held
             // another type.
             const JScalar value = t.OptValue(-99);
             return std::holds_alternative<std::int32_t>(value) &&
                    std::get<std::int32_t>(value) == -99;
         }},
        {"AsBool", 'B', [](const JToken& t) { t.AsBool(); },
         [](const JToken& t) { return t.GetBool().has_value(); },
         [](const JToken& t) { return t.OptBool(false) == false && t.OptBool(true) == true; }},
        {"AsInt", 'N', [](const JToken& t) { t.AsInt(); },
         [](const JToken& t) { return t.GetInt().has_value(); },
         [](const JToken& t) { return t.OptInt(-99) == -99; }},
        {"AsLong", 'N', [](const JToken& t) { t.AsLong(); },
         [](const JToken& t) { return t.GetLong().has_value(); },
         [](const JToken& t) { return t.OptLong(-99) == -99; }},
        {"AsFloat", 'N', [](const JToken& t) { t.AsFloat(); },
         [](const JToken& t) { return t.GetFloat().has_value(); },
         [](const JToken& t) { return t.OptFloat(-99.0f) == -99.0f; }},
        {"AsDouble", 'N', [](const JToken& t) { t.AsDouble(); },
         [](const JToken& t) { return t.GetDouble().has_value(); },
         [](const JToken& t) { return t.OptDouble(-99.0) == -99.0; }},
        {"AsString", 'S', [](const JToken& t) { t.AsString(); },
         [](const JToken& t) { return t.GetString().has_value(); },
         [](const JToken& t) { return t.OptString("def") == std::optional<std::string>("def"); }},
        {"AsCollection", 'C', [](const JToken& t) { t.AsCollection(); },
         [](const JToken& t) { return t.GetCollection() != nullptr; },
         [](const JToken& t) {
             // A fresh container is compared by pointer, so an empty container of the token's own
             // cannot be mistaken for the default.
             auto def = std::make_shared<JArray>();
             return t.OptCollection(def) == def;
         }},
        {"AsArray", 'A', [](const JToken& t) { t.AsArray(); },
         [](const JToken& t) { return t.GetArray() != nullptr; },
         [](const JToken& t) {
             auto def = std::make_shared<JArray>();
             return t.OptArray(def) == def;
         }},
        {"AsObject", 'O', [](const JToken& t) { t.AsObject(); },
         [](const JToken& t) { return t.GetObject() != nullptr; },
         [](const JToken& t) {
             auto def = std::make_shared<JObject>();
             return t.OptObject(def) == def;
         }},
    };
    return accessors;
}

// Which accessor families each class supports; a JString parses its text in
// the Opt family (checked separately), and every scalar has an OptString.
struct ClassCase {
    JTokenPtr token;
    // One letter per family in which As succeeds and Get has a value; an empty string means that
    // As throws for all of them.
    std::string supported;
    // Families the class does not support strictly but whose Opt form may still give a value:
    // OptString on JInt(7) returns "7" although AsString throws. The table test leaves these out
    // of its Opt check.
    std::string optParsesOrFormats;
};

std::vector<ClassCase> ClassCases() {
    // Each token is named "k" because the expected messages end with that name.
    auto named = [](JTokenPtr token) {
        token->SetName("k");
        return token;
    };
    return {
        {named(std::make_shared<JBool>(true)), "VB", "S"},
        {named(std::make_shared<JInt>(7)), "VN", "S"},
        {named(std::make_shared<JLong>(7)), "VN", "S"},
        {named(std::make_shared<JFloat>(7.0f)), "VN", "S"},
        {named(std::make_shared<JDouble>(7.0)), "VN", "S"},
        {named(std::make_shared<JString>("7")), "VS", "BN"},
        {named(std::make_shared<JObject>()), "CO", ""},
        {named(std::make_shared<JArray>()), "CA", ""},
        {named(std::make_shared<JNone>()), "", ""},
        {named(std::make_shared<JNull>()), "", ""},
    };
}

// Runs ten accessors against ten token classes and holds the three families to one rule: where As
// succeeds, Get has a value and Opt ignores its default; where As throws, Get is empty and Opt
// returns the default. A new token class needs a row in ClassCases, a new accessor an entry in
// Accessors.
TEST(JTokenAccess, FamiliesAgreeWithTheClassTable) {
    for (const ClassCase& c : ClassCases()) {
        const JToken& token = *c.token;
        const std::string type(JTypeName(token.Type()));
        for (const Accessor& accessor : Accessors()) {
            SCOPED_TRACE(type + " " + accessor.name);
            const bool supported = c.supported.find(accessor.family) != std::string::npos;
            if (supported) {
                EXPECT_NO_THROW(accessor.as(token));
            } else {
                EXPECT_EQ(MessageOf<JInvalidTypeException>([&] { accessor.as(token); }),
                          std::string("Try to do ") + accessor.name + "() on " + type +
                              " token! (name=\"k\")");
            }
            EXPECT_EQ(accessor.getHasValue(token), supported);
            // Here Opt gives a value without strict support, so the rule that it returns the
            // default does not apply.
            const bool special = c.optParsesOrFormats.find(accessor.family) != std::string::npos;
            if (!special) {
                EXPECT_EQ(accessor.optGaveDefault(token), !supported);
            }
        }
    }
}

TEST(JTokenAccess, NumberConversions) {
    struct Case {
        JTokenPtr token;
        std::int32_t asInt;
        std::int64_t asLong;
        float asFloat;
        double asDouble;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Whole numbers are narrowed by keeping the low 32 bits, not by saturating: 4294967297 is 2^32
    // + 1 and becomes 1. Fractions are cut toward zero, so -2.9 gives -2. A float cannot hold 2^32
    // + 1 and rounds to 2^32, and a double cannot hold 2^53 + 1 and rounds to 2^53.
    const Case cases[] = {
        {std::make_shared<JLong>(4294967297LL), 1, 4294967297LL, 4294967296.0f, 4294967297.0},
        {std::make_shared<JDouble>(-2.9), -2, -2, -2.9f, -2.9},
        {std::make_shared<JFloat>(2.75f), 2, 2, 2.75f, 2.75},
        {std::make_shared<JInt>(-5), -5, -5, -5.0f, -5.0},
        // Out-of-range floating values saturate, NaN gives 0, and a double
        // beyond the single range becomes infinity.
        {std::make_shared<JFloat>(1e10f), std::numeric_limits<std::int32_t>::max(), 10000000000LL,
         1e10f, 1e10},
        {std::make_shared<JDouble>(-1e300), std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int64_t>::min(), -inf, -1e300},
        {std::make_shared<JLong>((1LL << 53) + 1), 1, (1LL << 53) + 1, 9007199254740992.0f,
         9007199254740992.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token->ToString());
        // The four checks mix As, Get and Opt on purpose of coverage: all three families must give
        // the same converted number.
        EXPECT_EQ(c.token->AsInt(), c.asInt);
        EXPECT_EQ(c.token->GetLong(), c.asLong);
        EXPECT_EQ(c.token->OptFloat(0), c.asFloat);
        EXPECT_EQ(c.token->AsDouble(), c.asDouble);
    }
    // NaN stays out of the table because it is unequal to itself, so the comparison of the double
    // column could not succeed.
    EXPECT_EQ(std::make_shared<JDouble>(nan)->AsInt(), 0);
    // The value lies just above the largest float but closer to it than to the next step, so it
    // rounds down to that float and does not become infinity.
    EXPECT_EQ(std::make_shared<JDouble>(3.4028235e38 * 1.0000000001)->AsFloat(),
              std::numeric_limits<float>::max());
}

TEST(JTokenAccess, StringTextIsParsedByTheOptFamily) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> optInt;  // nullopt: the default
        std::optional<std::int64_t> optLong;
        std::optional<float> optFloat;
        std::optional<bool> optBool;
    };
    // Spaces and tabs around the text and a single sign are accepted. The integer forms take
    // neither a point nor an exponent, so "1e3" is only a floating number. 2147483648 is one more
    // than a 32-bit integer holds: OptInt falls back to the default instead of saturating, while
    // OptLong reads it. "inf" and the overflowing "1e999" are no numbers here.
    const Case cases[] = {
        {"42", 42, 42, 42.0f, {}},    {" -7\t", -7, -7, -7.0f, {}},
        {"+5", 5, 5, 5.0f, {}},       {"4.5", {}, {}, 4.5f, {}},
        {"1e3", {}, {}, 1000.0f, {}}, {"2147483648", {}, 2147483648LL, 2147483648.0f, {}},
        {" TRUE ", {}, {}, {}, true}, {"False", {}, {}, {}, false},
        {"", {}, {}, {}, {}},         {"inf", {}, {}, {}, {}},
        {"1e999", {}, {}, {}, {}},    {"12abc", {}, {}, {}, {}},
        {"+-1", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JString token(c.text);
        EXPECT_EQ(token.OptInt(-1), c.optInt.value_or(-1));
        EXPECT_EQ(token.OptLong(-1), c.optLong.value_or(-1));
        EXPECT_EQ(token.OptFloat(-1), c.optFloat.value_or(-1));
        // The expected double is derived from the float column, which works only for numbers a
        // float holds exactly, such as 4.5. A case like "0.1" would need a column of its own.
        EXPECT_EQ(token.OptDouble(-1), c.optFloat ? static_cast<double>(*c.optFloat) : -1.0);
        // Asking with both defaults shows that a text which is no bool really returns the default
        // and not some fixed value.
        EXPECT_EQ(token.OptBool(false), c.optBool.value_or(false));
        EXPECT_EQ(token.OptBool(true), c.optBool.value_or(true));
        // The strict and Get forms never parse, so even "42" is refused by them.
        EXPECT_THROW(token.AsInt(), JInvalidTypeException);
        EXPECT_FALSE(token.GetInt().has_value());
    }

    EXPECT_EQ(JString("1e99").OptDouble(0), 1e99);  // beyond the single range only
    // Parsing text into a float gives the default when the number is too large, whereas converting
    // a JDouble that is too large gives infinity.
    EXPECT_EQ(JString("1e99").OptFloat(-1), -1);

    // A JString made without text holds a null string. It has nothing to parse, so the number and
    // bool forms return their defaults. OptString does not use "def", because the token is a
    // string whose value is null; only the form without a default turns that into an empty text.
    const JString nullString;
    EXPECT_EQ(nullString.OptInt(3), 3);
    EXPECT_EQ(nullString.OptBool(true), true);
    EXPECT_EQ(nullString.OptString("def"), std::nullopt);
    EXPECT_EQ(nullString.OptString(), "");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(nullString.Value()));
}

TEST(JTokenAccess, StringForms) {
    EXPECT_EQ(JInt(7).OptString(std::nullopt), "7");
    // Bools are written with a capital letter in this form, which OptBool reads back because it
    // ignores case.
    EXPECT_EQ(JBool(true).OptString(std::nullopt), "True");
    EXPECT_EQ(JBool(false).ToString(), "False");
    EXPECT_EQ(JFloat(2.5f).OptString(), "2.5");
    EXPECT_EQ(JFloat(1.0f).ToString(), "1");
    EXPECT_EQ(JDouble(1e20).ToString(), "1E+20");
    // A string token on its own gives its raw text; quotes are added only when it is written
    // inside a container.
    EXPECT_EQ(JString("a \"b\"").ToString(), "a \"b\"");
    // JNone and JNull print the same text, so they can be told apart only by their type.
    EXPECT_EQ(JNone().ToString(), "null");
    EXPECT_EQ(JNull().ToString(), "null");
    JObject object;
    // Containers have no OptString form, so the given default comes back; a null default arrives
    // as nullopt, and leaving it out gives an empty string.
    EXPECT_EQ(object.OptString(nullptr), std::nullopt);
    EXPECT_EQ(object.OptString(), "");
}

TEST(JTokenAccess, DefaultlessFormsReturnNewEmptyContainers) {
    const JInt scalar(1);
    // Without a default, OptCollection settles on an array, not an object.
    const JCollectionPtr collection = scalar.OptCollection();
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(collection->IsArray());
    EXPECT_EQ(collection->Count(), 0);
    EXPECT_TRUE(scalar.OptArray()->IsArray());
    EXPECT_TRUE(scalar.OptObject()->IsObject());
    // A new container is built on each call, so filling one result does not show up in the next.
    EXPECT_NE(scalar.OptObject(), scalar.OptObject());

    auto array = std::make_shared<JArray>();
    // When the type fits, the token itself is returned, so changes made through the result reach
    // the original.
    EXPECT_EQ(array->OptCollection(), array);
    EXPECT_EQ(array->OptArray(), array);
    // Both sides are cast to JTokenPtr to compare them as the same pointer type; an array is no
    // object, so a new one is returned.
    EXPECT_NE(JTokenPtr(array->OptObject()), JTokenPtr(array));
    auto object = std::make_shared<JObject>();
    EXPECT_EQ(object->AsCollection(), object);
    EXPECT_EQ(object->ToJson(), object);
}

TEST(JTokenAccess, OptEnumConvertsThroughOptInt) {
    enum class Mode { Off = 0, On = 1, Other = 9 };
    EXPECT_EQ(JInt(1).OptEnum(Mode::Off), Mode::On);
    // The text goes through OptInt first, so "9" is parsed to 9 and then cast to the enum.
    EXPECT_EQ(JString("9").OptEnum(Mode::Off), Mode::Other);
    EXPECT_EQ(JNone().OptEnum(Mode::Other), Mode::Other);
    EXPECT_EQ(static_cast<int>(JInt(42).OptEnum(Mode::Off)), 42);  // no range check
}

TEST(JTokenAccess, ConversionsFromPlainValues) {
    struct Case {
        JTokenPtr token;
        const char* expectedClass;
        std::string text;
    };
    // A typed null pointer picks the text overload, which is a different path from passing nullptr
    // itself.
    const char* nullText = nullptr;
    // The C++ type picks the class, so 5 and a 64-bit 5 give JInt and JLong. An optional is judged
    // by its content: empty gives JNull, 2.0 gives a JDouble. A null text becomes JNull through
    // JToken::From but a JString holding null through JValue::From.
    const Case cases[] = {
        {JToken::From(true), "JBool", "True"},
        {JToken::From(5), "JInt", "5"},
        {JToken::From(std::int64_t{5}), "JLong", "5"},
        {JToken::From(1.5f), "JFloat", "1.5"},
        {JToken::From(1.5), "JDouble", "1.5"},
        {JToken::From("s"), "JString", "s"},
        {JToken::From(std::string("s")), "JString", "s"},
        {JToken::From(nullText), "JNull", "null"},
        {JToken::From(std::optional<std::string>()), "JNull", "null"},
        {JToken::From(std::optional<int>()), "JNull", "null"},
        {JToken::From(std::optional<double>(2.0)), "JDouble", "2"},
        {JToken::From(nullptr), "JNull", "null"},
        {JValue::From(nullText), "JString", ""},
        {JValue::From(3), "JInt", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedClass + std::string(" ") + c.text);
        const JToken& token = *c.token;
        // Casting finds the concrete class, which the printed text cannot show: JInt and JLong
        // both print "5".
        const std::string actual = dynamic_cast<const JBool*>(&token)     ? "JBool"
                                   : dynamic_cast<const JInt*>(&token)    ? "JInt"
                                   : dynamic_cast<const JLong*>(&token)   ? "JLong"
                                   : dynamic_cast<const JFloat*>(&token)  ? "JFloat"
                                   : dynamic_cast<const JDouble*>(&token) ? "JDouble"
                                   : dynamic_cast<const JString*>(&token) ? "JString"
                                   : dynamic_cast<const JNull*>(&token)   ? "JNull"
                                                                          : "other";
        EXPECT_EQ(actual, c.expectedClass);
        EXPECT_EQ(token.ToString(), c.text);
    }
    // The row above shows this token as an empty text, but AsString still reports that there is no
    // string.
    EXPECT_EQ(JValue::From(nullText)->AsString(), std::nullopt);
}

TEST(JTokenAccess, ExplicitConversionsToPlainValues) {
    const JInt number(12);
    EXPECT_EQ(static_cast<std::int32_t>(number), 12);
    EXPECT_EQ(static_cast<double>(number), 12.0);
    EXPECT_EQ(static_cast<std::string>(JString("x")), "x");
    EXPECT_TRUE(static_cast<bool>(JBool(true)));
    // The casts follow the strict accessors: a number is not taken as a bool, and the text "12" is
    // not parsed. The outer cast to void only discards the unused result.
    EXPECT_THROW(static_cast<void>(static_cast<bool>(number)), JInvalidTypeException);
    EXPECT_THROW(static_cast<void>(static_cast<std::int32_t>(JString("12"))),
                 JInvalidTypeException);
}

TEST(JTokenAccess, CreateTestsTypesInOrder) {
    const auto token = std::make_shared<JInt>(1);
    // An existing token is passed through as the same pointer and not wrapped or copied.
    EXPECT_EQ(JToken::Create(token), token);
    EXPECT_TRUE(JToken::Create(nullptr)->IsNull());
    EXPECT_TRUE(JToken::Create(JTokenPtr())->IsNull());
    EXPECT_TRUE(JToken::Create(std::string("abc"))->IsString());
    EXPECT_TRUE(JToken::Create("abc")->IsString());
    EXPECT_TRUE(JToken::Create(std::optional<float>())->IsNull());
    EXPECT_EQ(JToken::Create(std::optional<float>(2.5f))->ToString(), "2.5");
    // A JScalar is unpacked by the type it holds, so the 64-bit 3 is read as a long, and one
    // holding no value becomes a JNull.
    EXPECT_EQ(JToken::Create(JScalar(std::int64_t{3}))->AsLong(), 3);
    EXPECT_TRUE(JToken::Create(JScalar())->IsNull());

    const JTokenPtr strings = JToken::Create(std::vector<std::string>{"a", "b"});
    ASSERT_TRUE(strings->IsArray());
    EXPECT_EQ(strings->ToString(), R"(["a","b"])");
    EXPECT_TRUE((*strings)[0]->IsString());
    // Elements are converted by the same rules, so nested vectors become nested arrays.
    EXPECT_EQ(JToken::Create(std::vector<std::vector<int>>{{1}, {2, 3}})->ToString(),
              "[[1],[2,3]]");

    // There is no token class for unsigned int, and Create refuses it rather than converting it to
    // a signed number.
    EXPECT_EQ(MessageOf<JInvalidTypeException>([] { JToken::Create(5u); }),
              "Can not cast from unsigned int to VelaPlugin.Data.Json.JToken!");
    // A map is refused as well and is not turned into a JObject, although its keys are strings.
    EXPECT_THROW(JToken::Create(std::map<std::string, int>{{"a", 1}}), JInvalidTypeException);
}

}  // namespace
}  // namespace VelaPlugin::Data::Json
