// Indexing by name, position and dotted path, and the JObject / JArray
// operations.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/Json.h"
#include "tests/json/JsonTestSupport.h"

namespace VelaPlugin::Data::Json {
namespace {

using JsonTest::MessageOf;

// The member named "3" stands second of three, so a lookup by that number can only succeed as a
// name, not as a position.
JObjectPtr Sample() {
    return JObject::Parse(R"({"list":[{"id":10},{"id":11}],"3":"three","n":5})");
}

TEST(JContainerIndex, ObjectLookups) {
    const JObjectPtr root = Sample();
    // A missing member comes back as a JNone that carries the requested name, which is how the
    // error below can still say "level".
    const JTokenPtr missing = (*root)["absent"];
    EXPECT_TRUE(missing->IsNone());
    EXPECT_EQ(missing->Name(), "absent");
    EXPECT_EQ(root->Count(), 3);  // the JNone is not stored
    // An integer index on an object is turned into a name. Position 3 would lie past the end here,
    // as the members occupy 0 to 2.
    EXPECT_EQ((*root)[3]->AsString(), "three");
    EXPECT_EQ(MessageOf<JInvalidTypeException>([&] { (*root)["level"]->AsInt(); }),
              R"(Try to do AsInt() on None token! (name="level"))");
}

TEST(JContainerIndex, ArrayPositionsAndNumericNames) {
    // Text that reads as an integer works as an array position, including surrounding spaces and a
    // sign: " -0 " is position 0.
    const JTokenPtr list = (*Sample())["list"];
    EXPECT_EQ((*(*list)["1"])["id"]->AsInt(), 11);
    EXPECT_EQ((*(*list)[" -0 "])["id"]->AsInt(), 10);
    // Unlike a missing object member, a position outside the array throws instead of giving a
    // JNone.
    EXPECT_EQ(MessageOf<JIndexOutOfRangeException>([&] { (*list)[2]; }),
              R"(Index 2 out of array range! (count=2,name="list"))");
    EXPECT_EQ(MessageOf<JIndexOutOfRangeException>([&] { list->Set(-1, JToken::From(1)); }),
              R"(Index -1 out of array range! (count=2,name="list"))");
    // Text that is no integer is reported as the wrong kind of access, not as a bad position;
    // "1.5" counts as such text too.
    EXPECT_EQ(MessageOf<JInvalidTypeException>([&] { (*list)["x"]; }),
              R"(Try to do Get[string]() on Array token! (name="list"))");
    EXPECT_EQ(MessageOf<JInvalidTypeException>([&] { list->Set("1.5", JToken::From(1)); }),
              R"(Try to do Set[string]() on Array token! (name="list"))");
}

TEST(JContainerIndex, ScalarsRejectStructuralOperations) {
    const JTokenPtr number = (*Sample())["n"];
    // The label is the operation as the exception spells it, so the integer and string forms of
    // Get and Set are told apart in the message.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"Get[int]", [&] { (*number)[0]; }},
        {"Set[int]", [&] { number->Set(0, JToken::From(1)); }},
        {"Get[string]", [&] { (*number)["a"]; }},
        {"Set[string]", [&] { number->Set("a", 1); }},
        {"Count", [&] { number->Count(); }},
    };
    for (const auto& [name, operation] : operations) {
        EXPECT_EQ(MessageOf<JInvalidTypeException>(operation),
                  std::string("Try to do ") + name + R"(() on Number token! (name="n"))");
    }
    // A JNone made directly has no name, and the message shows it as empty.
    const JNone none;
    EXPECT_EQ(MessageOf<JInvalidTypeException>([&] { none["b"]; }),
              R"(Try to do Get[string]() on None token! (name=""))");
}

TEST(JContainerIndex, DottedPaths) {
    const JObjectPtr root = Sample();
    EXPECT_EQ(root->Get("list.1.id")->AsInt(), 11);
    EXPECT_EQ(root->Get("n")->AsInt(), 5);

    struct Missing {
        const char* path;
        const char* noneName;
    };
    // The name left on the JNone is not simply the first step that failed: "a.b" reports "b"
    // although "a" is already missing, while "n.x.y" stops at "x" because "n" is a number. In
    // "list.0.." the step after the second dot is empty, hence the empty name.
    for (const Missing& m : {Missing{"a.b", "b"}, Missing{"a", "a"}, Missing{"n.x.y", "x"},
                             Missing{"list.0.id.z", "z"}, Missing{"list.0..", ""}}) {
        SCOPED_TRACE(m.path);
        const JTokenPtr found = root->Get(m.path);
        EXPECT_TRUE(found->IsNone());
        EXPECT_EQ(found->Name(), m.noneName);
    }
    // Arrays stay strict inside a path: a step that is no integer, or a position past the end,
    // throws instead of ending in a JNone.
    EXPECT_EQ(MessageOf<JInvalidTypeException>([&] { root->Get("list.x"); }),
              R"(Try to do Get[string]() on Array token! (name="list"))");
    EXPECT_EQ(MessageOf<JIndexOutOfRangeException>([&] { root->Get("list.9"); }),
              R"(Index 9 out of array range! (count=2,name="list"))");
    // Called on a scalar itself, the path is not split, so the JNone keeps "p.q" whole.
    EXPECT_EQ(JInt(1).Get("p.q")->Name(), "p.q");
    EXPECT_TRUE(JInt(1).Get("p.q")->IsNone());
}

TEST(JObjectOperations, SetKeepsPlacesAndNamesTokens) {
    JObject object;
    object.Set("a", 1);
    object.Add("b", "x");
    // A null pointer is stored as a JNull. The member then exists and counts, unlike an absent
    // one, which reads as a JNone.
    object.Set("c", JTokenPtr());
    object.Set("a", 2);     // replaced in place
    object.Add("b", true);  // Add replaces too
    object.Set(7, 7.5f);    // position 7 is the name "7"
    EXPECT_EQ(object.ToString(), R"({"a":2,"b":true,"c":null,"7":7.5})");
    EXPECT_TRUE(object["c"]->IsNull());
    EXPECT_EQ(object["c"]->Name(), "c");
    EXPECT_EQ(object.Keys(), (std::vector<std::string>{"a", "b", "c", "7"}));

    std::vector<std::string> names;
    for (const JTokenPtr& member : object) {
        names.push_back(member->Name().value());
    }
    EXPECT_EQ(names, object.Keys());

    EXPECT_TRUE(object.Remove("b"));
    // Removing a name that is no longer there reports false and does not throw.
    EXPECT_FALSE(object.Remove("b"));
    EXPECT_EQ(object.ToString(), R"({"a":2,"c":null,"7":7.5})");
    object.Clear();
    EXPECT_EQ(object.Count(), 0);
    EXPECT_TRUE(object["a"]->IsNone());
}

// The name lives on the token, so the second Set renames the shared token. Lookup still finds it
// under "a", but the text is written from the token's own name and therefore shows "b" twice.
TEST(JObjectOperations, OneTokenUnderTwoNamesCarriesTheSecond) {
    JObject object;
    const JTokenPtr shared = JToken::From(1);
    object.Set("a", shared);
    object.Set("b", shared);
    EXPECT_EQ(shared->Name(), "b");
    EXPECT_EQ(object["a"], shared);
    EXPECT_EQ(object.ToString(), R"({"b":1,"b":1})");
}

TEST(JObjectOperations, LargeObjectsStayConsistentThroughChanges) {
    // Enough members to leave the linear search for the hashed index.
    JObject object;
    const int count = 200;
    for (int i = 0; i < count; ++i) {
        object.Set("k" + std::to_string(i), i);
    }
    // Multiples of 3 are replaced by their negative, which must neither add members nor move them.
    for (int i = 0; i < count; i += 3) {
        object.Set("k" + std::to_string(i), -i);
    }
    // Removing the odd members shifts those behind them, so lookups go wrong if the index is not
    // kept in step with the order.
    for (int i = 1; i < count; i += 2) {
        EXPECT_TRUE(object.Remove("k" + std::to_string(i)));
    }
    EXPECT_EQ(object.Count(), count / 2);
    for (int i = 0; i < count; ++i) {
        const JTokenPtr member = object["k" + std::to_string(i)];
        if (i % 2 == 1) {
            EXPECT_TRUE(member->IsNone()) << i;
        } else {
            // For example k4 still holds 4, while k6 was replaced and holds -6.
            EXPECT_EQ(member->AsInt(), i % 3 == 0 ? -i : i) << i;
        }
    }
    // The even names must remain in their first order: keys[5] is "k10".
    const std::vector<std::string> keys = object.Keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i], "k" + std::to_string(2 * i));
    }
    // A name added after the removals goes to the end and not into a freed place.
    object.Set("new", 1);
    EXPECT_EQ(object.Keys().back(), "new");
}

TEST(JArrayOperations, ListInterface) {
    JArray array;
    // An empty array has no token to hand out, so First and Last give a null pointer rather than a
    // JNone.
    EXPECT_EQ(array.First(), nullptr);
    EXPECT_EQ(array.Last(), nullptr);
    EXPECT_FALSE(array.IsReadOnly());
    array.Add(1);
    array.Add(JTokenPtr());
    array.Add("a");
    array.Insert(0, "first");
    // Inserting at the count itself appends: the array holds four elements here, so 4 is allowed.
    // With five elements, 6 is refused.
    array.Insert(4, JTokenPtr());
    EXPECT_EQ(array.ToString(), R"(["first",1,null,"a",null])");
    EXPECT_THROW(array.Insert(6, 1), std::out_of_range);
    EXPECT_THROW(array.Insert(-1, 1), std::out_of_range);

    // Search compares by token equality, not identity.
    EXPECT_TRUE(array.Contains(JToken::From("a")));
    EXPECT_EQ(array.IndexOf("a"), 3);
    // The number type is part of equality: a 64-bit 1 does not match the stored 32-bit 1.
    EXPECT_EQ(array.IndexOf(JToken::From(std::int64_t{1})), -1);
    EXPECT_EQ(array.IndexOf(std::make_shared<JNull>()), 2);
    // The array held a single 1, so the second attempt finds nothing and returns false.
    EXPECT_TRUE(array.Remove(JToken::From(1)));
    EXPECT_FALSE(array.Remove(JToken::From(1)));
    array.RemoveAt(0);
    // Three elements are left, so the last valid position is 2.
    EXPECT_THROW(array.RemoveAt(3), std::out_of_range);
    EXPECT_EQ(array.ToString(), R"([null,"a",null])");
    EXPECT_TRUE(array.First()->IsNull());

    array.Set(1, JTokenPtr());
    EXPECT_TRUE(array[1]->IsNull());
    const JTokenPtr named = JToken::From(5);
    named->SetName("keep");
    array.Set("0", named);
    EXPECT_EQ(array[0]->Name(), "keep");  // array operations never rename

    // Three tokens copied from slot 2 on exactly fill slots 2 to 4; starting at 3 would need a
    // sixth slot. The pointers are copied, so both sides share the tokens.
    std::array<JTokenPtr, 5> copy{};
    array.CopyTo(copy, 2);
    EXPECT_EQ(copy[2], named);
    EXPECT_EQ(copy[4], array.Last());
    EXPECT_THROW(array.CopyTo(copy, 3), std::out_of_range);
    array.Clear();
    EXPECT_EQ(array.Count(), 0);
}

// Stands for a user type that turns itself into JSON; the array conversions below reach it through
// ToJson, both by value and through a shared pointer.
struct Record : IToJson {
    int id;
    explicit Record(int value) : id(value) {}
    JObjectPtr ToJson() const override {
        auto object = std::make_shared<JObject>();
        object->Set("id", id);
        return object;
    }
};

TEST(JArrayOperations, ConversionsFromAndToSequences) {
    EXPECT_EQ(JArray(std::vector<int>{1, 2}).ToString(), "[1,2]");
    JArray array;
    // A null pointer to a sequence adds no elements, whereas a null text inside a sequence adds a
    // null element.
    const std::vector<double>* none = nullptr;
    array.AddRange(none);
    array.AddRange(std::vector<const char*>{"x", nullptr});
    EXPECT_EQ(array.ToString(), R"(["x",null])");

    const std::vector<Record> records{Record(1), Record(2)};
    EXPECT_EQ(JArray::From(records)->ToString(), R"([{"id":1},{"id":2}])");
    const std::vector<std::shared_ptr<Record>> pointers{std::make_shared<Record>(3), nullptr};
    EXPECT_EQ(JArray::From(pointers)->ToString(), R"([{"id":3},null])");
    // With a function given, its result is converted instead of the record, so ToJson plays no
    // part.
    EXPECT_EQ(JArray::From(records, [](const Record& r) { return r.id * 10; })->ToString(),
              "[10,20]");

    const JArrayPtr numbers = JArray::Parse("[1,2,3]");
    EXPECT_EQ(numbers->ToList([](const JTokenPtr& t) { return t->AsInt() * 2; }),
              (std::vector<int>{2, 4, 6}));
    // With an empty function ToList returns no elements, but ToArray keeps the array's length and
    // fills it with default values.
    const std::function<int(const JTokenPtr&)> nothing;
    EXPECT_TRUE(numbers->ToList(nothing).empty());
    EXPECT_EQ(numbers->ToArray(nothing), (std::vector<int>{0, 0, 0}));
}

TEST(JCollectionEnumeration, ChildrenInOrderThroughTheBaseClass) {
    // Both loops go through the base class pointer, so they show that each container supplies its
    // own children in stored order.
    const JCollectionPtr object = Sample();
    std::vector<std::string> seen;
    for (const JTokenPtr& child : *object) {
        seen.push_back(child->Name().value());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"list", "3", "n"}));
    const JCollectionPtr array = JArray::Parse("[5,6]");
    std::vector<int> values;
    for (const JTokenPtr& child : *array) {
        values.push_back(child->AsInt());
    }
    EXPECT_EQ(values, (std::vector<int>{5, 6}));
}

}  // namespace
}  // namespace VelaPlugin::Data::Json
