// The paid-order journal across real process deaths: a small program
// (PaidOrdersChild) runs each step on a settings file and kills itself with
// SIGKILL between the two steps and inside the second; every order is paid
// exactly once whatever moment the process died at.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/iap/PaidOrders.h"
#include "engine/SettingsStore.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchDir.h"

namespace {

using testing_support::ScratchDir;
using VelaPlugin::PaidOrders;

struct Exit {
    bool killed;
    int code;
};

// Runs the child program with `args` and waits for it.
Exit RunChild(std::vector<std::string> args) {
    args.insert(args.begin(), PAID_ORDERS_CHILD);
    const int code = testing_support::RunProgram(args);
    if (code > 128) return {code - 128 == SIGKILL, -1};
    return {false, code};
}

struct Stored {
    int coins;
    std::string journal;
};

Stored Read(const std::filesystem::path& file) {
    engine::SettingsStore store(file);
    store.Load();
    return {store.GetInt("coins", 0), store.GetString(PaidOrders::PREF_KEY, "")};
}

bool Pending(const Stored& s, const std::string& id) {
    auto p = s.journal.find("\"pending\"");
    auto c = s.journal.find("\"credited\"");
    auto at = s.journal.find("\"" + id + "\"");
    return at != std::string::npos && p < at && at < c;
}

TEST(PaidOrdersKillTest, AnOrderIsPaidOnceWhereverTheProcessDies) {
    ScratchDir dir;
    const auto file = dir.Path() / "settings.store";
    const std::string path = file.string();

    // Killed between the steps: the order is on disk, not yet paid.
    Exit e = RunChild({path, "record", "o-1", "100"});
    ASSERT_TRUE(e.killed);
    Stored s = Read(file);
    EXPECT_EQ(s.coins, 0);
    EXPECT_TRUE(Pending(s, "o-1")) << s.journal;

    // Killed while crediting, before any save: still pending, not paid.
    ASSERT_TRUE(RunChild({path, "die-in-credit"}).killed);
    s = Read(file);
    EXPECT_EQ(s.coins, 0);
    EXPECT_TRUE(Pending(s, "o-1")) << s.journal;

    // Killed right after the credit's save: paid and marked together.
    ASSERT_TRUE(RunChild({path, "die-after-credit"}).killed);
    s = Read(file);
    EXPECT_EQ(s.coins, 100);
    EXPECT_FALSE(Pending(s, "o-1")) << s.journal;

    // Later starts, and the service reporting the order again, pay nothing
    // more; a new order is paid.
    e = RunChild({path, "credit"});
    EXPECT_FALSE(e.killed);
    EXPECT_EQ(e.code, 0);
    e = RunChild({path, "receive", "o-1", "100"});
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(Read(file).coins, 100);
    EXPECT_EQ(RunChild({path, "receive", "o-2", "50"}).code, 0);
    EXPECT_EQ(Read(file).coins, 150);
}

}  // namespace
