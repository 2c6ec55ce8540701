// The typed broadcast hub: delivery order, the refusals with their exact
// messages (and an untouched table after each), removal by identity and
// changes made by listeners while a broadcast runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/events/EventCenter.h"
#include "engine/Math.h"

namespace {

// A screen-like listener owner: removal must work with a fresh CallBack.
struct Screen {
    // Points at the fixture's log and does not own it, so several screens write into one sequence.
    std::vector<std::string>* log;
    void OnGame() { log->push_back("game"); }
    void OnLevel(int world, int level) {
        log->push_back("level " + std::to_string(world) + "," + std::to_string(level));
    }
};

// The hub is reached through static calls, so its table outlives each test. The listeners
// registered here point at locals of a test body or at the fixture itself, and a leftover one
// would be called with a dangling target by a later test.
class EventCenterTest : public ::testing::Test {
protected:
    // Clears before as well as after, so a test starts empty even when other code in the same
    // process left listeners behind.
    void SetUp() override { EventCenter::Clear(); }
    void TearDown() override { EventCenter::Clear(); }

    // The message of the EventException thrown by `fn`, or "" when none.
    template <class F>
    static std::string Refusal(F fn) {
        // Only EventException is turned into text. Another exception type escapes and fails the
        // test instead of passing for a refusal.
        try {
            fn();
        } catch (const EventException& e) {
            return e.what();
        }
        // An accepted call gives "", which equals none of the expected messages, so a missing
        // refusal fails the comparison.
        return "";
    }

    std::vector<std::string> log;
};

TEST_F(EventCenterTest, BroadcastRunsListenersInOrderWithArguments) {
    Screen a{&log}, b{&log};
    EventCenter::Broadcast(EventDefine::InGame);  // nobody listens: nothing happens
    EventCenter::AddListener(EventDefine::InGameWithArg, CallBack<int, int>(&a, &Screen::OnLevel));
    EventCenter::AddListener(EventDefine::InGameWithArg, CallBack<int, int>(&b, &Screen::OnLevel));
    EventCenter::AddListener(EventDefine::InGameWithArg,
                             CallBack<int, int>(this, "tag", [this](int w, int l) {
                                 // Logs the sum, so 2 and 7 give "lambda 9" and the entry stands
                                 // apart from the screens' "level 2,7".
                                 log.push_back("lambda " + std::to_string(w + l));
                             }));
    EventCenter::Broadcast(EventDefine::InGameWithArg, 2, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"level 2,7", "level 2,7", "lambda 9"}));

    // A three-component vector reaches its listener unchanged.
    engine::Vec3 got;
    EventCenter::AddListener(EventDefine::HomeStarFly,
                             CallBack<engine::Vec3>(this, "fly", [&](engine::Vec3 p) { got = p; }));
    // The argument types must match the listener's signature, so one Vec3 is passed and not three
    // floats.
    EventCenter::Broadcast(EventDefine::HomeStarFly, engine::Vec3{1, 2, 3});
    EXPECT_EQ(got, (engine::Vec3{1, 2, 3}));
}

TEST_F(EventCenterTest, RefusalsCarryExactMessagesAndChangeNothing) {
    Screen s{&log};
    // This first listener fixes the signature of InGame as CallBack<>, the type the messages below
    // report as the current one.
    EventCenter::AddListener(EventDefine::InGame, CallBack<>(&s, &Screen::OnGame));

    struct Case {
        const char* what;
        // Holds the call back until Refusal runs it inside its try block.
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"add a different signature",
         [&] {
             EventCenter::AddListener(EventDefine::InGame, CallBack<int>(this, "x", [](int) {}));
         },
         "尝试为事件InGame添加不同类型的委托，当前事件所对应的委托是CallBack<>，"
         "要添加的委托类型为CallBack<int>"},
        {"remove from an unknown event",
         [&] {
             // The callback itself is registered, but under InGame. The refusal is about the
             // event, which has no entry here.
             EventCenter::RemoveListener(EventDefine::OutGame, CallBack<>(&s, &Screen::OnGame));
         },
         "移除监听错误：没有事件码OutGame"},
        {"remove a different signature",
         [&] {
             // Target s does have a listener on this event, yet the signature differs, and that is
             // refused with an error instead of being ignored as a listener that was not found.
             EventCenter::RemoveListener(EventDefine::InGame,
                                         CallBack<int, int>(&s, &Screen::OnLevel));
         },
         "移除监听错误：尝试为事件InGame移除不同类型的委托，当前委托类型为CallBack<>，"
         "要移除的委托类型为CallBack<int, int>"},
        {"broadcast a different signature",
         [&] { EventCenter::Broadcast<int, int>(EventDefine::InGame, 1, 2); },
         "广播事件错误：事件InGame对应委托具有不同的类型"},
    };
    // The cases share one table and run in turn, so a refusal that altered it would also upset the
    // cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Refusal(c.call), c.message);
        // The zero-argument listener is still there and still works.
        EXPECT_EQ(EventCenter::ListenerCount(EventDefine::InGame), 1u);
        // Guards against a lookup that leaves an empty entry behind for the event it failed to
        // find.
        EXPECT_FALSE(EventCenter::HasEntry(EventDefine::OutGame));
    }
    // Starts from an empty log, so the one "game" below can only come from this broadcast.
    log.clear();
    EventCenter::Broadcast(EventDefine::InGame);
    EXPECT_EQ(log, std::vector<std::string>{"game"});
}

TEST_F(EventCenterTest, RemovingTheLastListenerDropsTheEvent) {
    Screen s{&log};
    EventCenter::AddListener(EventDefine::InGameWithArg, CallBack<int, int>(&s, &Screen::OnLevel));
    // Registering the same listener twice is allowed and makes two entries, not one.
    EventCenter::AddListener(EventDefine::InGameWithArg, CallBack<int, int>(&s, &Screen::OnLevel));
    // A freshly made CallBack for the same object and operation matches.
    EventCenter::RemoveListener(EventDefine::InGameWithArg,
                                CallBack<int, int>(&s, &Screen::OnLevel));
    // One removal takes out one match, so 2 entries become 1.
    EXPECT_EQ(EventCenter::ListenerCount(EventDefine::InGameWithArg), 1u);
    EventCenter::RemoveListener(EventDefine::InGameWithArg,
                                CallBack<int, int>(&s, &Screen::OnLevel));
    // The entry goes with its last listener instead of staying empty. Both checks below depend on
    // it: the next removal finds no event, and the old <int, int> signature no longer binds.
    EXPECT_FALSE(EventCenter::HasEntry(EventDefine::InGameWithArg));
    EXPECT_EQ(Refusal([&] {
                  EventCenter::RemoveListener(EventDefine::InGameWithArg,
                                              CallBack<int, int>(&s, &Screen::OnLevel));
              }),
              "移除监听错误：没有事件码InGameWithArg");
    // With the event gone a listener of another signature is welcome.
    EventCenter::AddListener(EventDefine::InGameWithArg, CallBack<>(&s, &Screen::OnGame));
    EventCenter::Broadcast(EventDefine::InGameWithArg);
    EXPECT_EQ(log, std::vector<std::string>{"game"});
}

TEST_F(EventCenterTest, RemovalMatchesTargetAndOperation) {
    // Screen a gets two listeners and b one, so neither the target nor the operation alone is
    // enough to pick the right entry.
    Screen a{&log}, b{&log};
    EventCenter::AddListener(EventDefine::InGame, CallBack<>(&a, &Screen::OnGame));
    EventCenter::AddListener(EventDefine::InGame, CallBack<>(&b, &Screen::OnGame));
    EventCenter::AddListener(EventDefine::InGame,
                             CallBack<>(&a, "tag", [this] { log.push_back("tag"); }));
    // Another object, or a tag that was never used, removes nothing.
    Screen other{&log};
    // Same operation on another target, then the same target with another tag. Since the event
    // exists and the signature fits, a missing match is ignored without an exception.
    EventCenter::RemoveListener(EventDefine::InGame, CallBack<>(&other, &Screen::OnGame));
    EventCenter::RemoveListener(EventDefine::InGame, CallBack<>(&a, "other", [] {}));
    EXPECT_EQ(EventCenter::ListenerCount(EventDefine::InGame), 3u);
    // The tag identifies a lambda whatever callable the removing CallBack holds.
    EventCenter::RemoveListener(EventDefine::InGame, CallBack<>(&a, "tag", [] {}));
    // With the tag and b's listener gone, a's OnGame is the one left of three, hence a single
    // "game".
    EventCenter::RemoveListener(EventDefine::InGame, CallBack<>(&b, &Screen::OnGame));
    EventCenter::Broadcast(EventDefine::InGame);
    EXPECT_EQ(log, std::vector<std::string>{"game"});
}

TEST_F(EventCenterTest, ListenersChangingTheTableTakeEffectNextBroadcast) {
    int first = 0, second = 0, added = 0;
    // These callbacks are declared before firstCb because its lambda captures them by reference,
    // and they must live through both broadcasts.
    CallBack<> addOne(this, "added", [&] { ++added; });
    CallBack<> secondCb(this, "second", [&] { ++second; });
    CallBack<> firstCb(this, "first", [&] {
        ++first;
        // Removes the second listener and adds a new one mid-broadcast.
        EventCenter::RemoveListener(EventDefine::OutGame, secondCb);
        EventCenter::AddListener(EventDefine::OutGame, addOne);
    });
    EventCenter::AddListener(EventDefine::OutGame, firstCb);
    EventCenter::AddListener(EventDefine::OutGame, secondCb);

    // A broadcast runs the listeners present when it started: "second" still runs although "first"
    // has just removed it, and "added" has to wait, which gives {1, 1, 0}.
    EventCenter::Broadcast(EventDefine::OutGame);
    EXPECT_EQ((std::vector<int>{first, second, added}), (std::vector<int>{1, 1, 0}));
    // Without "first" the table holds just "added", so the next broadcast raises that counter
    // alone and repeats neither the removal nor the registration.
    EventCenter::RemoveListener(EventDefine::OutGame, firstCb);
    EventCenter::Broadcast(EventDefine::OutGame);
    EXPECT_EQ((std::vector<int>{first, second, added}), (std::vector<int>{1, 1, 1}));
}

TEST_F(EventCenterTest, ListenerMayRemoveTheLastListenerWhileRunning) {
    int runs = 0;
    // The only listener removes itself: the entry goes mid-broadcast.
    CallBack<> self(this, "self", [&] {
        ++runs;
        // The tag and target identify the entry, so the lambda needs no reference to the callback
        // object that holds it.
        EventCenter::RemoveListener(EventDefine::InGame, CallBack<>(this, "self", [] {}));
    });
    EventCenter::AddListener(EventDefine::InGame, self);
    // By the time this one runs, "self" has left the table. Its own removal therefore empties the
    // event and drops the entry while the broadcast is still going on.
    EventCenter::AddListener(EventDefine::InGame, CallBack<>(this, "other", [&] {
                                 ++runs;
                                 EventCenter::RemoveListener(EventDefine::InGame,
                                                             CallBack<>(this, "other", [] {}));
                             }));
    EventCenter::Broadcast(EventDefine::InGame);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(EventCenter::HasEntry(EventDefine::InGame));
    // The entry is gone, so this broadcast reaches nobody and does not throw; runs stays at 2.
    EventCenter::Broadcast(EventDefine::InGame);
    EXPECT_EQ(runs, 2);
}

TEST_F(EventCenterTest, ListenerErrorStopsTheRestAndReachesTheBroadcaster) {
    int after = 0;
    EventCenter::AddListener(EventDefine::PurchaseSuc,
                             CallBack<>(this, "boom", [] { throw std::runtime_error("boom"); }));
    EventCenter::AddListener(EventDefine::PurchaseSuc, CallBack<>(this, "after", [&] { ++after; }));
    // The hub does not swallow a listener's exception. It reaches the caller with its type intact,
    // and "after", which is next in order, is skipped.
    EXPECT_THROW(EventCenter::Broadcast(EventDefine::PurchaseSuc), std::runtime_error);
    EXPECT_EQ(after, 0);
    // A throwing listener is not unregistered, so both would take part in the next broadcast.
    EXPECT_EQ(EventCenter::ListenerCount(EventDefine::PurchaseSuc), 2u);
}

}  // namespace
