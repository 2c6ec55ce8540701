// Per-game contexts: class-wide values and instance pointers read back what
// their own context holds, engines share or own a context, the running
// engine is current while it ticks, and engines may go in any order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"

namespace {

struct Counter {
    static constexpr engine::ContextValue<int, int> count{-1};
    static constexpr engine::ContextValue<std::function<int()>> hook{};
    static constexpr engine::InstancePtr<Counter> instance{};
};

// Remembers, each frame, which engine and context were current.
struct Probe : engine::Behaviour {
    std::vector<engine::Engine*>* engines = nullptr;
    void Update() override {
        engines->push_back(engine::Engine::Current());
        ++Counter::count;
    }
};

TEST(ContextTest, ValuesAndPointersArePerContextAndStartFresh) {
    engine::Context a, b;
    Counter one, two;
    auto in = [](engine::Context& c, auto fn) {
        engine::Context* before = engine::Context::MakeCurrent(&c);
        fn();
        engine::Context::MakeCurrent(before);
    };
    in(a, [&] {
        EXPECT_EQ(Counter::count, -1);
        ++Counter::count;
        Counter::hook = [] { return 7; };
        Counter::instance = &one;
    });
    in(b, [&] {
        EXPECT_EQ(Counter::count, -1);
        EXPECT_FALSE(Counter::hook);
        EXPECT_EQ(Counter::instance, nullptr);
        Counter::instance = &two;
    });
    in(a, [&] {
        EXPECT_EQ(Counter::count, 0);
        EXPECT_EQ(Counter::hook(), 7);
        EXPECT_EQ(Counter::instance, &one);
    });
    a.Clear();
    in(a, [&] {
        EXPECT_EQ(Counter::count, -1);
        EXPECT_EQ(Counter::instance, nullptr);
    });
    in(b, [&] { EXPECT_EQ(Counter::instance, &two); });
}

TEST(ContextTest, EnginesShareTheCurrentContextUnlessGivenTheirOwn) {
    engine::Engine shared;
    EXPECT_EQ(&shared.context(), &engine::Context::Process());
    engine::Engine nested;  // made while `shared` runs in the process context
    EXPECT_EQ(&nested.context(), &engine::Context::Process());

    engine::Engine own(engine::Engine::kReferenceSize, std::make_shared<engine::Context>());
    EXPECT_NE(&own.context(), &engine::Context::Process());
    // Its own settings store is the PlayerPrefs store while it is current.
    engine::PlayerPrefs::SetInt("k", 3);
    EXPECT_EQ(own.settings().GetInt("k"), 3);
    {
        engine::Engine::Scope in(shared);
        EXPECT_EQ(&engine::Context::Current(), &engine::Context::Process());
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("k"));
    }
    EXPECT_EQ(engine::Engine::Current(), &own);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("k"), 3);
}

TEST(ContextTest, TheTickingEngineIsCurrentAndEnginesMayGoInAnyOrder) {
    std::vector<engine::Engine*> seen;
    auto first = std::make_unique<engine::Engine>(engine::Engine::kReferenceSize,
                                                  std::make_shared<engine::Context>());
    first->CreateNode("probe")->AddComponent<Probe>()->engines = &seen;
    auto second = std::make_unique<engine::Engine>(engine::Engine::kReferenceSize,
                                                   std::make_shared<engine::Context>());
    first->Tick(0.1);
    first->Tick(0.1);
    EXPECT_EQ(seen, (std::vector<engine::Engine*>{first.get(), first.get()}));
    EXPECT_EQ(engine::Engine::Current(), second.get());  // back after the frame
    EXPECT_EQ(Counter::count, -1);                       // the probe counted in its own context
    {
        engine::Engine::Scope in(*first);
        EXPECT_EQ(Counter::count, 1);
    }

    auto third = std::make_unique<engine::Engine>();
    second.reset();  // neither the newest nor the oldest
    EXPECT_EQ(engine::Engine::Current(), third.get());
    third.reset();
    EXPECT_EQ(engine::Engine::Current(), first.get());
    first.reset();
    EXPECT_EQ(engine::Engine::Current(), nullptr);
    EXPECT_EQ(&engine::Context::Current(), &engine::Context::Process());
}

}  // namespace
