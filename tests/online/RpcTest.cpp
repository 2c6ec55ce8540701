// RPC pieces without a connection: the router and the frame forms.

#include <gtest/gtest.h>

#include "json/Json.h"
#include "online/rpc/RPCResp.h"
#include "online/rpc/RPCRouter.h"

using namespace VelaPlugin::RPC;
using namespace VelaPlugin::Data::Json;

namespace {

// Both handlers write to one counter with different steps, 1 for Hello and 10 for Bye, so the
// total shows which of them ran. They capture this, so the object must outlive any call made
// through the router.
class Greeter : public RPCInvokable {
public:
    int calls = 0;
    std::vector<std::pair<std::string, OnRPCReq>> RPCInvokeMethods() override {
        return {{"Hello", [this](RPCReq&) { ++calls; }}, {"Bye", [this](RPCReq&) { calls += 10; }}};
    }
};

TEST(RPCRouterTest, RegisterLookUpAndRemove) {
    RPCRouter r;
    int hits = 0;
    r.Register("Game.Start", [&](RPCReq&) { ++hits; });
    r.Register("Game.", [&](RPCReq&) { hits += 100; });  // empty method name
    // A name with two dots is refused: an action has to split into exactly one module and one
    // method.
    EXPECT_THROW(r.Register("A.B.C", [](RPCReq&) {}), std::invalid_argument);
    try {
        r.Register("NoDot", [](RPCReq&) {});
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "RPC action should be Module.Method");
    }
    Greeter g;
    r.Register("Greet", g);

    struct Case {
        const char* action;
        bool found;
    };
    // Lookup is case-sensitive. Unlike Register, Get does not throw on a malformed name such as
    // "Game" or "Game.Start.X"; it gives back an empty handler.
    for (Case c : {Case{"Game.Start", true},
                   {"Game.", true},
                   {"Greet.Hello", true},
                   {"Greet.Bye", true},
                   {"game.start", false},
                   {"Game.Start.X", false},
                   {"Game", false},
                   {"Nope.Start", false}}) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(static_cast<bool>(r.Get(c.action)), c.found);
    }
    RPCReq req;
    r.Get("Greet.Bye")(req);
    r.Get("Game.")(req);
    // Exact totals prove that only the named handlers ran: a stray Hello would make this 11, and a
    // stray Game.Start would make hits 101.
    EXPECT_EQ(g.calls, 10);
    EXPECT_EQ(hits, 100);

    r.Remove("Game", "Start");
    // Removing from a module that was never registered does nothing.
    r.Remove("Missing", "Start");
    EXPECT_FALSE(r.Get("Game.Start"));
    EXPECT_TRUE(r.Get("Game."));
    // With only a module name, Remove drops all the methods of that module.
    r.Remove("Greet");
    EXPECT_FALSE(r.Get("Greet.Hello"));
    r.RemoveAll();
    EXPECT_FALSE(r.Get("Game."));
}

TEST(RPCFrameTest, RequestAndReplyForms) {
    auto req = RPCReq::FromJson(JObject::Parse(R"({"T":"Req","ID":7,"A":"M.F"})"));
    EXPECT_EQ(req->ID, 7);
    EXPECT_EQ(req->Param->ToString(), "{}");  // absent: an empty object
    // The kind is not kept from the parsed text. It follows from OnResp: with no callback the
    // request is written as "Push", and once one is set below it becomes "Req". A null Param
    // leaves "P" out.
    EXPECT_EQ(req->ToJson()->ToString(), R"({"T":"Push","ID":7,"A":"M.F","P":{}})");
    req->Param = nullptr;
    req->OnResp = [](const RPCResp&) {};
    EXPECT_EQ(req->ToJson()->ToString(), R"({"T":"Req","ID":7,"A":"M.F"})");
    for (const char* bad : {R"({"T":"Req","A":"M.F"})", R"({"T":"Req","ID":"x","A":"M.F"})",
                            R"({"T":"Req","ID":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(RPCReq::FromJson(JObject::Parse(bad)), JsonException);
    }

    std::string sent;
    // The reply is captured in its written form. It repeats the request's ID 7 and carries "E" on
    // failure or "P" on success.
    req->OnResp = [&](const RPCResp& r) { sent = r.ToJson()->ToString(); };
    req->RetError("bad", nullptr);
    EXPECT_EQ(sent, R"({"T":"Resp","ID":7,"E":"bad"})");
    req->RetSuccess(JToken::From(3));
    EXPECT_EQ(sent, R"({"T":"Resp","ID":7,"P":3})");

    RPCResp r = RPCResp::FromJson(req, JObject::Parse(R"({"T":"Resp","ID":7,"E":5,"EX":[1]})"));
    EXPECT_TRUE(r.Success());  // a non-string "E" is no error
    EXPECT_TRUE(r.Ret->IsNone());
    EXPECT_EQ(r.Extra, nullptr);
    EXPECT_FALSE(r.IsNetErr);
}

}  // namespace
