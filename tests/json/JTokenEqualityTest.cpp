// Token equality and hash codes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "json/Json.h"

namespace VelaPlugin::Data::Json {
namespace {

// Scalars compare by class and then by value, so an int 1 differs from a 64-bit 1, while two
// separately built containers differ even when both are empty.
TEST(JTokenEquality, ScalarsByClassAndValueContainersByIdentity) {
    const auto object = std::make_shared<JObject>();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        JTokenPtr a;
        JTokenPtr b;
        bool equal;
    };
    // NaN equals NaN here, unlike with the built-in operator, and the two float zeros are equal,
    // so their hash codes must match too. A default JString differs from an empty one, and the
    // text given to JNull or JNone plays no part.
    const Case cases[] = {
        {JToken::From(1), JToken::From(1), true},
        {JToken::From(1), JToken::From(std::int64_t{1}), false},
        {JToken::From(1), JToken::From(1.0f), false},
        {JToken::From(1.0f), JToken::From(1.0), false},
        {JToken::From(0.0f), JToken::From(-0.0f), true},
        {JToken::From(nan), JToken::From(nan), true},
        {JToken::From(true), JToken::From(true), true},
        {JToken::From(true), JToken::From(1), false},
        {JToken::From("a"), JToken::From("a"), true},
        {JToken::From("a"), JToken::From("A"), false},
        {std::make_shared<JString>(), std::make_shared<JString>(), true},
        {std::make_shared<JString>(), JToken::From(""), false},
        {std::make_shared<JNull>(), std::make_shared<JNull>("other"), true},
        {std::make_shared<JNone>("x"), std::make_shared<JNone>(), true},
        {std::make_shared<JNone>(), std::make_shared<JNull>(), false},
        {std::make_shared<JObject>(), std::make_shared<JObject>(), false},
        {std::make_shared<JArray>(), std::make_shared<JArray>(), false},
        {object, object, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a->ToString() + " vs " + c.b->ToString());
        EXPECT_EQ(*c.a == *c.b, c.equal);
        EXPECT_EQ(*c.b == *c.a, c.equal);
        EXPECT_EQ(*c.a != *c.b, !c.equal);
        EXPECT_EQ(JToken::AreEqual(c.a, c.b), c.equal);
        // Unequal tokens may share a hash code, as JNull and JNone do with 0, so codes are
        // compared just for equal pairs.
        if (c.equal) {
            EXPECT_EQ(c.a->HashCode(), c.b->HashCode());
        }
    }
    // The loop above dereferences both sides, so null pointers are tested here. A null pointer is
    // not equal to a JNull token.
    EXPECT_TRUE(JToken::AreEqual(nullptr, nullptr));
    EXPECT_FALSE(JToken::AreEqual(nullptr, std::make_shared<JNull>()));
    EXPECT_FALSE(JToken::AreEqual(std::make_shared<JNull>(), nullptr));
}

TEST(JTokenEquality, HashCodes) {
    EXPECT_EQ(JInt(7).HashCode(), 7u);
    // The high half is 5 and the low half 3: 101 XOR 011 gives 110, or 6.
    EXPECT_EQ(JLong(0x0000000500000003LL).HashCode(), 6u);  // low XOR high
    EXPECT_EQ(JBool(true).HashCode(), 1u);
    EXPECT_EQ(JBool(false).HashCode(), 0u);
    EXPECT_EQ(JNull().HashCode(), 0u);
    EXPECT_EQ(JNone().HashCode(), 0u);
    EXPECT_EQ(JString("abc").HashCode(), std::hash<std::string>{}("abc"));

    // Tokens work as keys of unordered containers.
    std::unordered_set<JTokenPtr, JTokenHash, JTokenEqual> seen;
    seen.insert(JToken::From("a"));
    seen.insert(JToken::From(1));
    // A freshly made token is found, so lookup goes by content and not by pointer.
    EXPECT_EQ(seen.count(JToken::From("a")), 1u);
    EXPECT_EQ(seen.count(JToken::From(std::int64_t{1})), 0u);
}

}  // namespace
}  // namespace VelaPlugin::Data::Json
