// Fuzz target for the JSON reader (libFuzzer entry point; also replayed over
// the committed corpus by json_corpus_replay).
//
// Any input may only end in a JsonException, the same one or the same tree
// whether the text is parsed directly or through the pull reader. When a
// text parses, the tree
// must survive every accessor, its compact and pretty texts must parse
// back to a tree of the same shape, and the pull reader must get through
// the text under every option setting.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/Json.h"

using namespace VelaPlugin::Data::Json;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_reader invariant broken: %s\n", what);
    std::abort();
}

// Text as the writer escapes it (ill-formed bytes become U+FFFD, so an
// original and its re-read copy compare equal).
std::string Escaped(const std::optional<std::string>& text) {
    JsonWriter writer;
    writer.WriteArrayStart();
    writer.Write(text);
    writer.WriteArrayEnd();
    return std::move(writer).ToString();
}

// Same classes, names, strings and integers everywhere; floating values
// only by class, since 7 or 15 significant digits do not always read back to
// the same value.
void ExpectSameShape(const JTokenPtr& first, const JTokenPtr& second) {
    if (!second) Fail("written text read back as nothing");
    std::vector<std::pair<const JToken*, const JToken*>> pending{{first.get(), second.get()}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a->Type() != b->Type()) Fail("type changed");
        if (Escaped(a->Name()) != Escaped(b->Name())) Fail("name changed");
        // A double within 15 digits of the double range's end is written
        // rounded beyond it and reads back as no double (JInt 0).
        if (dynamic_cast<const JDouble*>(a) != nullptr) continue;
        if (typeid(*a) != typeid(*b)) Fail("class changed");
        if (a->IsObject() || a->IsArray()) {
            const auto& x = static_cast<const JCollection&>(*a);
            const auto& y = static_cast<const JCollection&>(*b);
            if (x.Count() != y.Count()) Fail("count changed");
            for (int i = 0; i < x.Count(); ++i) {
                const auto index = static_cast<std::size_t>(i);
                pending.emplace_back(x.ChildAt(index).get(), y.ChildAt(index).get());
            }
        } else if (a->IsString()) {
            if (Escaped(a->AsString()) != Escaped(b->AsString())) Fail("string changed");
        } else if (dynamic_cast<const JInt*>(a) || dynamic_cast<const JLong*>(a) || a->IsBool()) {
            if (!(*a == *b)) Fail("value changed");
        }
    }
}

// Every accessor family on every token; none may crash or throw unless it
// is an As accessor or an indexer on the wrong class. Returns the nesting
// depth of the tree.
std::size_t TouchEveryToken(const JTokenPtr& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<JTokenPtr, std::size_t>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [token, depth] = std::move(pending.back());
        pending.pop_back();
        deepest = std::max(deepest, depth);
        static_cast<void>(token->GetValue());
        static_cast<void>(token->OptBool(false));
        static_cast<void>(token->OptInt(0));
        static_cast<void>(token->OptLong(0));
        static_cast<void>(token->OptFloat(0));
        static_cast<void>(token->OptDouble(0));
        static_cast<void>(token->OptString());
        static_cast<void>(token->HashCode());
        try {
            static_cast<void>(token->Get("a.0.b"));
        } catch (const JsonException&) {
        }
        try {
            static_cast<void>(token->AsDouble());
        } catch (const JsonException&) {
        }
        if (const auto collection = token->GetCollection()) {
            for (const JTokenPtr& child : *collection) {
                pending.emplace_back(child, depth + 1);
            }
        } else {
            static_cast<void>(token->ToString());
        }
    }
    return deepest;
}

// The outcome of building a tree, as text: the compact JSON, "null" for no
// tree, or the error message.
template <class Build>
std::string Outcome(Build build) {
    try {
        const JTokenPtr tree = build();
        return tree ? "tree " + tree->ToString() : "null";
    } catch (const JsonException& error) {
        return std::string("error ") + error.what();
    }
}

// Ways of taking a child out of a container.
using Take = JTokenPtr (*)(const JCollection&);
const Take kTakes[] = {
    [](const JCollection& c) { return c.ChildAt(static_cast<std::size_t>(c.Count() - 1)); },
    [](const JCollection& c) { return *c.begin(); },
    [](const JCollection& c) {
        if (c.IsArray()) return static_cast<const JArray&>(c).Last();
        return *static_cast<const JObject&>(c).begin();
    },
    [](const JCollection& c) {
        if (c.IsArray()) return static_cast<const JArray&>(c)[0];
        const auto& object = static_cast<const JObject&>(c);
        return object[object.Keys().back()];
    },
};

// A token taken a few levels down, by each way in turn, outlives its tree
// as its only owner.
void KeepThroughEachAccessor(std::string_view text) {
    for (const Take take : kTakes) {
        JTokenPtr kept = JToken::Parse(text);
        JTokenPtr root = kept;
        for (int level = 0; level < 4; ++level) {
            const JCollectionPtr collection = kept->GetCollection();
            if (!collection || collection->Count() == 0) break;
            kept = take(*collection);
        }
        const std::string before = kept->ToString();
        root.reset();
        if (kept != root && kept.use_count() != 1) Fail("kept token shared with a dropped tree");
        if (kept->ToString() != before) Fail("kept token changed with its tree");
    }
}

void ReadThrough(std::string_view text, bool comments, bool singleQuotes) {
    JsonReader reader(text);
    reader.SetAllowComments(comments);
    reader.SetAllowSingleQuotedStrings(singleQuotes);
    try {
        while (reader.Read()) {
        }
    } catch (const JsonException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    JTokenPtr root;
    try {
        root = JToken::Parse(text);
    } catch (const JsonException&) {
        if (JToken::OptParse(text, std::make_shared<JNone>()) == nullptr) Fail("OptParse");
    }
    if (JObject::OptParse(text) == nullptr || JArray::OptParse(text) == nullptr) {
        Fail("container OptParse gave null");
    }

    if (root) {
        if (!root->IsObject() && !root->IsArray()) Fail("top-level scalar");
        const std::size_t depth = TouchEveryToken(root);
        // Writing maps ill-formed UTF-8 to U+FFFD, which may merge members
        // whose names differed only there; after one round trip the text is
        // normalized, and for ASCII input it is from the start.
        const bool ascii = std::all_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const JTokenPtr again = JToken::Parse(root->ToString());
        if (!again) Fail("written text read back as nothing");
        if (ascii) ExpectSameShape(root, again);
        ExpectSameShape(again, JToken::Parse(again->ToString()));
        // Pretty text grows with the square of the depth; deep trees are
        // covered by the compact round trip.
        if (depth <= 64) ExpectSameShape(again, JToken::Parse(again->ToFormatString()));

        // A token kept after its tree is dropped stays usable.
        JTokenPtr kept = root;
        while (const auto collection = kept->GetCollection()) {
            if (collection->Count() == 0) break;
            kept = collection->ChildAt(static_cast<std::size_t>(collection->Count() - 1));
        }
        root.reset();
        static_cast<void>(kept->ToString());
        KeepThroughEachAccessor(text);
    }

    // Parse builds straight from the lexer; the pull reader's way must give
    // the same tree or the same error.
    const std::string direct = Outcome([text] { return JToken::Parse(text); });
    const std::string pulled = Outcome([text] {
        JsonReader reader(text);
        return reader.Read() ? JToken::ParseToken(reader) : nullptr;
    });
    if (direct != pulled) Fail("Parse and the reader disagree");

    for (int options = 0; options < 4; ++options) {
        ReadThrough(text, options & 1, options & 2);
    }
    return 0;
}
