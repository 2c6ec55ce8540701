// Text to tokens: the parse entry points, tree building, malformed and
// truncated input, and deep nesting.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "json/Json.h"
#include "tests/json/JsonTestSupport.h"

namespace VelaPlugin::Data::Json {
namespace {

using JsonTest::MessageOf;

// Several tests share this text. It starts with the brace and ends with the matching one, with
// nothing after it, so a shorter prefix is either empty or an unfinished object; the truncation
// test depends on that.
const char* const kDocument = R"({
    "name": "caf\u00e9 \"bar\"",
    "levels": [1, -2, 3000000000, 2.5, 1e39, true, false, null, [], {}],
    "nested": {"deeper": {"list": [{"id": 1}, {"id": 2}]}},
    'single': 'quotes', // comment
    "empty": ""
})";

TEST(JTokenParse, BuildsTheTreeWithClassesAndNames) {
    const JTokenPtr root = JToken::Parse(kDocument);
    ASSERT_TRUE(root && root->IsObject());
    // The writer normalises what the parser accepted: the comment is gone, single quotes become
    // double, hex digits are upper case and 1e39 becomes 1E+39.
    EXPECT_EQ(root->ToString(),
              R"({"name":"caf\u00E9 \"bar\"","levels":[1,-2,3000000000,2.5,1E+39,true,false,)"
              R"(null,[],{}],"nested":{"deeper":{"list":[{"id":1},{"id":2}]}},)"
              R"("single":"quotes","empty":""})");
    const JTokenPtr levels = (*root)["levels"];
    EXPECT_EQ(levels->Name(), "levels");
    EXPECT_EQ((*levels)[0]->Name(), std::nullopt);  // elements keep a null name
    // The literal picks the class. 3000000000 is above 2147483647 and so becomes a JLong; 2.5 fits
    // a single, while 1e39 is beyond the largest single, about 3.4e38, and becomes a JDouble.
    EXPECT_NE(std::dynamic_pointer_cast<JInt>((*levels)[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<JLong>((*levels)[2]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<JFloat>((*levels)[3]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<JDouble>((*levels)[4]), nullptr);
    EXPECT_TRUE((*levels)[7]->IsNull());
    // Dots separate the steps of a path, and a number steps into an array: "1" selects the second
    // element, {"id":2}.
    EXPECT_EQ(root->Get("nested.deeper.list.1.id")->AsInt(), 2);
    EXPECT_EQ(root->Get("nested.deeper")->Name(), "deeper");
}

// A repeated name overwrites the value at its first position: a, b, a with 1, 2, 3 is written as
// a:3, b:2. The rows hold three, eight and nine members in the text, so both ways of filling an
// object meet a duplicate.
TEST(JTokenParse, RepeatedNamesKeepTheFirstPlaceAndTheLastValue) {
    struct Case {
        const char* text;
        const char* written;
        const char* name;  // looked up after the build
        int value;
    };
    // Objects up to eight members and larger ones are filled differently.
    const Case cases[] = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})", "a", 3},
        {R"({"ab":1,"ac":2,"ba":3})", R"({"ab":1,"ac":2,"ba":3})", "ac", 2},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"a":8})",
         R"({"a":8,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7})", "a", 8},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"h":9})",
         R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":9})", "h", 9},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9})",
         R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"i":9})", "i", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JTokenPtr root = JToken::Parse(c.text);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->ToString(), c.written);
        // The written text shows order and values; this lookup also shows that a member can still
        // be found by name after an overwrite.
        const JTokenPtr member = (*root)[std::string_view(c.name)];
        EXPECT_EQ(member->OptInt(-1), c.value);
        EXPECT_EQ(member->Name(), c.name);
    }
}

TEST(JTokenParse, ResultsOfTheEntryPoints) {
    // The default is a token, so getting it back can be told apart from a null result.
    const auto def = std::make_shared<JNull>();
    EXPECT_EQ(JToken::Parse(""), nullptr);
    EXPECT_EQ(JToken::Parse(" \n "), nullptr);
    EXPECT_EQ(JToken::Parse("123"), nullptr);  // the number runs into the end
    // Blank text is not a failure to JToken::OptParse: it yields null as Parse does, and the
    // default is used for malformed text, numbers out of range and a null pointer.
    EXPECT_EQ(JToken::OptParse("", def), nullptr);
    EXPECT_EQ(JToken::OptParse("[1", def), def);
    EXPECT_EQ(JToken::OptParse("[18446744073709551615]", def), def);
    EXPECT_EQ(JToken::OptParse(static_cast<const char*>(nullptr), def), def);
    // The cast gives the null its const char* type. Parse reports it with std::invalid_argument,
    // not with JsonException.
    EXPECT_THROW(JToken::Parse(static_cast<const char*>(nullptr)), std::invalid_argument);
    // This is 2^64 - 1. The reader can deliver it as an unsigned 64-bit value, but building a tree
    // from it fails, so the error comes from tree building and not from the lexer.
    EXPECT_EQ(MessageOf<JsonException>([] { JToken::Parse("[1,2,18446744073709551615]"); }),
              "Number 18446744073709551615 is out of Int64 range");

    // Well-formed text of the wrong kind, like blank text, gives null; malformed text still
    // throws.
    EXPECT_EQ(JObject::Parse("[1]"), nullptr);
    EXPECT_EQ(JObject::Parse(""), nullptr);
    EXPECT_THROW(JObject::Parse("{"), JsonException);
    EXPECT_EQ(JArray::Parse("{}"), nullptr);
    EXPECT_EQ(JArray::Parse("[1]")->Count(), 1);

    // Blank text, the wrong kind, truncated text and an invalid literal end alike: a new empty
    // object, or the caller's fallback if one was passed. Here blank text does select the
    // fallback, unlike in JToken::OptParse.
    for (const char* text : {"", "[1]", "{", "nonsense"}) {
        SCOPED_TRACE(text);
        const JObjectPtr object = JObject::OptParse(text);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Count(), 0);
        const auto fallback = std::make_shared<JObject>();
        EXPECT_EQ(JObject::OptParse(text, fallback), fallback);
    }
    EXPECT_EQ(JObject::OptParse(R"({"a":1})")->Count(), 1);
    EXPECT_EQ(JArray::OptParse("{}")->Count(), 0);
    const auto fallback = std::make_shared<JArray>();
    EXPECT_EQ(JArray::OptParse(static_cast<const char*>(nullptr), fallback), fallback);
    EXPECT_EQ(JArray::OptParse("[[]]")->Count(), 1);
}

TEST(JTokenParse, TextAfterTheTopLevelValue) {
    // Parse returns the first top-level value. A number, a stray bracket or an unfinished second
    // object behind it is ignored, but a character that can't begin a token, such as x, is still
    // an error.
    EXPECT_EQ(JToken::Parse("[] 5")->ToString(), "[]");
    EXPECT_EQ(JToken::Parse("[]]")->ToString(), "[]");
    EXPECT_EQ(JToken::Parse("{} {\"unfinished\"")->ToString(), "{}");
    EXPECT_EQ(MessageOf<JsonException>([] { JToken::Parse("[] x"); }),
              "Invalid character 'x' in input string");
}

TEST(JTokenParse, EveryTruncationOfADocumentFailsCleanly) {
    const std::string text = kDocument;
    const std::size_t firstBrace = text.find('{');
    // The loop stops one short of the full length, because the whole document parses.
    for (std::size_t length = 0; length < text.size(); ++length) {
        const std::string prefix = text.substr(0, length);
        SCOPED_TRACE(prefix);
        // The brace is at position 0, so this branch takes the empty prefix. From length 1 on an
        // object is open, and the message must be the same wherever the cut falls: in a name, an
        // escape, a number or the comment.
        if (length <= firstBrace) {
            EXPECT_EQ(JToken::Parse(prefix), nullptr);
        } else {
            EXPECT_EQ(MessageOf<JsonException>([&] { JToken::Parse(prefix); }),
                      "Input doesn't evaluate to proper JSON text");
        }
    }
}

// The tree as compact text, "null" for none, or the error message.
template <class Build>
std::string Outcome(Build build) {
    // JsonException alone becomes text. Another exception type leaves the helper and fails the
    // test, so the two sides can't agree by failing in some other way.
    try {
        const JTokenPtr tree = build();
        return tree ? tree->ToString() : "null";
    } catch (const JsonException& error) {
        return std::string("error: ") + error.what();
    }
}

TEST(JTokenParse, ParseAgreesWithThePullReader) {
    // Parse builds from the lexer directly; what the pull reader builds
    // (Read, then ParseToken) must be the same tree or the same error.
    const std::string document = kDocument;
    // Besides good input, the texts cover blank input, misplaced commas and colons, mismatched
    // brackets, top-level scalars, trailing text, comments, bad escapes and literals, number
    // limits, repeated names and truncation.
    const std::string texts[] = {
        document,
        "",
        "  ",
        "[1,]",
        "[,1]",
        "{\"a\":1",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "{1:2}",
        "{\"a\":}",
        "[1 2]",
        "[1}",
        "{\"a\":1]",
        "\"s\"",
        "123 ",
        "123",
        "true",
        "[] x",
        "[] 5",
        "[]]",
        "[1/*c*/]",
        "[/* c */ 1, // d\n 2]",
        "['a', \"b\"]",
        "[\"\\q\"]",
        "[\"\\u12G4\"]",
        "[tru]",
        "[-]",
        "[01]",
        "[1.]",
        "[1e400, 1e-400, 99999999999999999999, 1.5, 3000000000]",
        "[18446744073709551615]",
        "[0.1234567, -0.0, 1677721.7, 999999999999999999, -2147483649, 0.0000001, 12345678.5]",
        "{\"a\":1,\"a\":2,\"b\":{\"a\":[]}}",
        "[[[[[]]]],{}]",
        "[1,2",
        "{\"a\":[1,{\"b\":",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Read has to come first, since ParseToken starts from the reader's current token. When
        // Read finds nothing the result is null, which matches Parse on blank text.
        const std::string pulled = Outcome([&text] {
            JsonReader reader(text);
            return reader.Read() ? JToken::ParseToken(reader) : nullptr;
        });
        EXPECT_EQ(Outcome([&text] { return JToken::Parse(text); }), pulled);
    }
}

TEST(JTokenParse, DeepNestingNeedsNoDeepStack) {
    // At this depth one call per level could exhaust a thread's stack, so parsing, writing and
    // freeing must each work without recursion.
    const int depth = 100000;
    // The failing case matters as well: 100000 containers are still open when the error is raised.
    EXPECT_EQ(MessageOf<JsonException>([&] { JToken::Parse(std::string(depth, '[')); }),
              "Input doesn't evaluate to proper JSON text");

    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    JTokenPtr root = JToken::Parse(arrays);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ToString(), arrays);
    root.reset();  // freed without recursion

    std::string objects;
    for (int i = 0; i < depth; ++i) {
        objects += "{\"k\":";
    }
    // The text is already in compact form, one member per object and no spaces, so writing the
    // tree must reproduce it exactly.
    objects += "1" + std::string(depth, '}');
    root = JToken::Parse(objects);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ToString(), objects);

    // Pretty text of d nested arrays: 2d brackets, and a line feed plus k
    // tabs before every bracket at depth k except the first.
    const std::size_t d = 1000;
    const std::string pretty =
        JToken::Parse(std::string(d, '[') + std::string(d, ']'))->ToFormatString();
    // There are 2d brackets and 2d - 1 line feeds. Depths 0 to d - 1 occur twice, once for opening
    // and once for closing, which gives d * d - d tabs. For d = 2 the sum is 4 + 3 + 2 = 9. Growth
    // is quadratic, hence the smaller depth here.
    EXPECT_EQ(pretty.size(), d * d + 3 * d - 1);
}

TEST(JTokenParse, TokensOutliveTheirTreeAndMayBeReleasedOnAnyThread) {
    JTokenPtr kept;
    JTokenPtr moved;
    {
        // The root dies with this block, leaving two tokens from different parts of its tree as
        // the sole survivors.
        const JTokenPtr root = JToken::Parse(kDocument);
        kept = root->Get("nested.deeper.list.1");
        moved = (*root)["levels"];
    }
    EXPECT_EQ(kept->ToString(), R"({"id":2})");
    // The token is moved into the thread, so its last reference is dropped there and not in this
    // function. The lambda is mutable because reset changes the captured pointer.
    std::thread elsewhere([token = std::move(moved)]() mutable {
        EXPECT_EQ(token->Count(), 10);
        token.reset();
    });
    elsewhere.join();
    // The other subtree has been freed on another thread by now; this one must be unaffected.
    EXPECT_EQ(kept->Get("id")->AsInt(), 2);
}

// Parsed containers drop children they alone hold without visiting them;
// a child handed out, or stored later, must be released properly instead.
TEST(JTokenParse, ParsedTreesDropOnlyWhatTheyAloneHold) {
    const char* const text =
        R"({"name":"n","list":[1,"two",{"k":3},[4]],)"
        R"("a member name longer than any inline string":"and a value just as long as that"})";
    struct Take {
        const char* way;
        JTokenPtr (*take)(const JTokenPtr& root);
    };
    // These are the ways a caller can obtain a child pointer. Whichever is used, the container has
    // to notice that the child is now shared and give up its own reference on destruction.
    const Take takes[] = {
        {"index", [](const JTokenPtr& root) { return (*(*root)["list"])[1]; }},
        {"path", [](const JTokenPtr& root) { return root->Get("list.2.k"); }},
        {"ChildAt",
         [](const JTokenPtr& root) -> JTokenPtr { return (*root)["list"]->AsArray()->ChildAt(3); }},
        {"array iterator",
         [](const JTokenPtr& root) { return *std::next((*root)["list"]->AsArray()->begin()); }},
        {"object iterator", [](const JTokenPtr& root) { return *root->AsObject()->begin(); }},
        {"collection iterator",
         [](const JTokenPtr& root) { return *root->AsCollection()->begin(); }},
        {"Last", [](const JTokenPtr& root) { return (*root)["list"]->AsArray()->Last(); }},
        {"CopyTo",
         [](const JTokenPtr& root) {
             // The list has four elements, so four slots hold them. The vector is destroyed on
             // return, which leaves the returned pointer as the one outside reference.
             std::vector<JTokenPtr> copy(4);
             (*root)["list"]->AsArray()->CopyTo(copy, 0);
             return copy[0];
         }},
        {"ToList",
         [](const JTokenPtr& root) {
             return (*root)["list"]->AsArray()->ToList([](const JTokenPtr& t) { return t; })[1];
         }},
    };
    for (const Take& take : takes) {
        SCOPED_TRACE(take.way);
        JTokenPtr root = JToken::Parse(text);
        const JTokenPtr kept = take.take(root);
        // The text is recorded while the tree is alive, to be compared after it is gone.
        const std::string before = kept->ToString();
        root.reset();
        // A container that dropped the child without releasing it would leave the count at 2 or
        // more.
        EXPECT_EQ(kept.use_count(), 1);
        EXPECT_EQ(kept->ToString(), before);
    }

    using Store = void (*)(const JTokenPtr& root, JTokenPtr token);
    // The ways to store a token: replace a member, add a member, replace an element, append and
    // insert.
    const Store stores[] = {
        [](const JTokenPtr& root, JTokenPtr token) { root->Set("name", std::move(token)); },
        [](const JTokenPtr& root, JTokenPtr token) { root->Set("added", std::move(token)); },
        [](const JTokenPtr& root, JTokenPtr token) { root->Get("list")->Set(0, std::move(token)); },
        [](const JTokenPtr& root, JTokenPtr token) {
            root->Get("list")->AsArray()->Add(std::move(token));
        },
        [](const JTokenPtr& root, JTokenPtr token) {
            root->Get("list")->AsArray()->Insert(1, std::move(token));
        },
    };
    for (std::size_t i = 0; i < std::size(stores); ++i) {
        SCOPED_TRACE(i);
        JTokenPtr root = JToken::Parse(text);
        auto stored = std::make_shared<JString>("stored");
        const std::weak_ptr<JString> watch = stored;
        // The pointer is moved, so the tree ends up as the sole owner. A copy kept here would hold
        // the token alive and the check below would fail.
        stores[i](root, std::move(stored));
        root.reset();
        // An unexpired pointer would mean that the container was freed without releasing the token
        // stored after parsing.
        EXPECT_TRUE(watch.expired());
    }
}

TEST(JTokenParse, CompactAndPrettyTextsReadBackToTheSameText) {
    const JTokenPtr root = JToken::Parse(kDocument);
    const std::string compact = root->ToString();
    // The source text itself can't be compared, since writing normalises it. The compact text,
    // however, must come back unchanged after another parse.
    EXPECT_EQ(JToken::Parse(compact)->ToString(), compact);
    EXPECT_EQ(JToken::Parse(root->ToFormatString())->ToString(), compact);
}

}  // namespace
}  // namespace VelaPlugin::Data::Json
