// The client's event module and ClientEvent: ids, payloads, multicast
// order, removal, the logged listener error and the shortcuts with and
// without a client.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/events/ClientEvent.h"
#include "client/events/EventModule.h"
#include "engine/Log.h"

namespace {

using VelaPlugin::ClientEvent;
using VelaPlugin::EventArgs;
using VelaPlugin::EventListener;
using VelaPlugin::EventModule;

class EventModuleTest : public ::testing::Test {
protected:
    // The source is static and may hold a lambda that captures the fixture, so it must be reset
    // before the fixture and its module are destroyed.
    void TearDown() override { ClientEvent::SetModuleSource(nullptr); }

    EventModule module;
    std::vector<std::string> log;
};

TEST_F(EventModuleTest, IdsCountUpInCreationOrder) {
    // The counter is shared by the whole process, so the ids are checked relative to its current
    // value. Starting from 5, a gets 6 and b gets 7, and EvtID keeps the last id given out.
    int before = ClientEvent::EvtID;
    ClientEvent a, b;
    EXPECT_EQ(a.ID, before + 1);
    EXPECT_EQ(b.ID, before + 2);
    EXPECT_EQ(ClientEvent::EvtID, before + 2);
}

TEST_F(EventModuleTest, TriggerDeliversTheEventAndTypedPayload) {
    ClientEvent evt, other;
    module.Register(evt, EventListener(this, "a", [&](const ClientEvent& e, const EventArgs& args) {
                        // Checked before the elements are read. A failed ASSERT leaves just this
                        // lambda, not the test body.
                        ASSERT_EQ(args.size(), 2u);
                        log.push_back(std::to_string(e.ID == evt.ID) + " " +
                                      std::any_cast<std::string>(args[0]) + " " +
                                      std::to_string(std::any_cast<int>(args[1])));
                    }));
    module.Register(evt, EventListener(this, "b", [&](const ClientEvent&, const EventArgs& args) {
                        // A payload read with the wrong type is refused, not converted.
                        EXPECT_THROW(std::any_cast<double>(args[1]), std::bad_any_cast);
                        log.push_back("b");
                    }));
    // The text is wrapped in std::string on purpose: a bare literal would be stored as const
    // char*, and the any_cast to std::string would throw.
    module.Trigger(evt, {std::string("Status"), 7});
    module.Trigger(other, {});  // nobody listens
    EXPECT_EQ(log, (std::vector<std::string>{"1 Status 7", "b"}));
}

TEST_F(EventModuleTest, ListenersRegisteredDuringTriggerRunNextTime) {
    ClientEvent evt;
    EventListener late(this, "late",
                       [&](const ClientEvent&, const EventArgs&) { log.push_back("late"); });
    module.Register(evt, EventListener(this, "first", [&](const ClientEvent& e, const EventArgs&) {
                        log.push_back("first");
                        // Runs on every trigger, so each one appends another "late" behind the
                        // listeners already there.
                        module.Register(e, late);
                    }));
    // Delivery covers the listeners present at the start, so the "late" added during this call
    // stays silent.
    module.Trigger(evt, {});
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    // Now the one added last time runs behind "first" (which adds another).
    module.Trigger(evt, {});
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(EventModuleTest, RemoveKeepsTheEntryAndIgnoresStrangers) {
    ClientEvent evt;
    EventListener a(this, "a", [&](const ClientEvent&, const EventArgs&) { log.push_back("a"); });
    EventListener b(this, "b", [&](const ClientEvent&, const EventArgs&) { log.push_back("b"); });
    module.Register(evt, a);
    module.Register(evt, b);
    // A listener that was never registered is ignored without an error, and the count stays at 2.
    module.Remove(evt, EventListener(this, "never", [](const ClientEvent&, const EventArgs&) {}));
    EXPECT_EQ(module.ListenerCount(evt), 2u);
    module.Remove(evt, a);
    module.Remove(evt, b);
    // Unlike EventCenter, removing the last listener one by one leaves an empty entry, and
    // triggering it does nothing.
    EXPECT_TRUE(module.HasEntry(evt));
    EXPECT_EQ(module.ListenerCount(evt), 0u);
    module.Trigger(evt, {});
    EXPECT_TRUE(log.empty());

    module.Register(evt, a);
    // RemoveAll does drop the entry itself, both for one event and, further down, in the form
    // without an argument.
    module.RemoveAll(evt);
    EXPECT_FALSE(module.HasEntry(evt));
    module.Register(evt, a);
    module.RemoveAll();
    EXPECT_FALSE(module.HasEntry(evt));
}

TEST_F(EventModuleTest, ListenerErrorIsLoggedAndStopsThatTrigger) {
    ClientEvent evt;
    module.Register(evt, EventListener(this, "boom", [](const ClientEvent&, const EventArgs&) {
                        throw std::runtime_error("listener failed");
                    }));
    module.Register(evt, EventListener(this, "after", [&](const ClientEvent&, const EventArgs&) {
                        log.push_back("after");
                    }));
    // The capture must exist before the trigger in order to see the message. It works with the
    // stderr echo off, which is switched back on right after for the other tests.
    engine::LogCapture capture;
    engine::Log::SetStderr(false);
    // The module catches what a listener throws and logs its text, where EventCenter would pass it
    // on to the caller.
    EXPECT_NO_THROW(module.Trigger(evt, {}));
    engine::Log::SetStderr(true);
    EXPECT_TRUE(capture.Contains("listener failed"));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventModuleTest, ShortcutsActOnTheCurrentClientOnly) {
    ClientEvent evt;
    EventListener l(this, "l", [&](const ClientEvent&, const EventArgs& args) {
        log.push_back(std::any_cast<std::string>(args.at(0)));
    });
    // No client: every shortcut does nothing.
    evt.Register(l);
    evt.Trigger({std::string("lost")});
    // The registration made without a client was dropped, not kept for when one appears.
    EXPECT_FALSE(module.HasEntry(evt));

    // From here on the shortcuts reach the fixture's module through this callable.
    ClientEvent::SetModuleSource([this] { return &module; });
    evt.Register(l);
    evt.Trigger({std::string("x")});
    evt.Remove(l);
    evt.Trigger({std::string("y")});
    evt.Register(l);
    evt.RemoveAll();
    evt.Trigger({std::string("z")});
    // "y" follows Remove and "z" follows RemoveAll, so neither finds a listener, and "lost" had no
    // client.
    EXPECT_EQ(log, std::vector<std::string>{"x"});

    // The module's lifecycle is immediate.
    bool called = false;
    // The flag is read straight after the call, so Init has to run its callback before it returns.
    module.Init([&] { called = true; });
    EXPECT_TRUE(called);
}

}  // namespace
