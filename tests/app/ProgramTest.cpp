// The wordconnect program end to end: exit codes for bad input, headless
// runs that quit by themselves, screenshots and the settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "tests/support/Files.h"
#include "tests/support/KeptFolder.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string err;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testing_support::KeptFolder(WC_TEST_TMP, "program"); }

    Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), WC_GAME_EXE);
        const std::string errFile = (dir_ / "stderr.txt").string();
        Result r;
        r.code = testing_support::RunProgram(args, errFile);
        r.err = testing_support::ReadFile(errFile);
        return r;
    }

    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir_;
};

TEST_F(ProgramTest, BadArgumentsPrintUsageAndExitTwo) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"--nope"}, {"--frames"}, {"--frames", "many"}, {"--headless", "--data-dir"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

TEST_F(ProgramTest, ABadScriptLineIsReportedAndNothingRuns) {
    std::string data = (dir_ / "data").string();
    std::string script = Write("bad.txt", "tap 1 2\nscreenshot ok\nswipe 3 4\n");
    Result r = Run(
        {"--headless", "--data-dir", data, "--script", script, "--screenshot-dir", dir_.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("line 3: swipe 3 4"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "ok.png"));
    EXPECT_FALSE(fs::exists(data));  // refused before anything was created
}

TEST_F(ProgramTest, AnUnwritableDataDirectoryIsNamed) {
    Write("file", "x");
    std::string bad = (dir_ / "file" / "data").string();  // a path through a regular file
    Result r = Run({"--headless", "--frames", "1", "--data-dir", bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
}

TEST_F(ProgramTest, HeadlessRunsQuitCleanlyAndSaveTheStore) {
    std::string data = (dir_ / "data").string();
    EXPECT_EQ(Run({"--headless", "--frames", "3", "--data-dir", data}).code, 0);
    EXPECT_TRUE(fs::exists(fs::path(data) / "settings.store"));
    EXPECT_EQ(Run({"--headless", "--seconds", "0.5", "--data-dir", data}).code, 0);

    std::string script =
        Write("shots.txt", "wait 0.1\nscreenshot first\ntap 540 760\nscreenshot second\n");
    Result r = Run({"--headless", "--data-dir", data, "--script", script, "--screenshot-dir",
                    (dir_ / "shots").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* name : {"first.png", "second.png"}) {
        fs::path p = dir_ / "shots" / name;
        ASSERT_TRUE(fs::exists(p)) << name;
        std::ifstream in(p, std::ios::binary);
        char magic[4] = {};
        in.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    }
}

TEST_F(ProgramTest, SolvingTheFirstLevelUnlocksTheNextOneForGood) {
    // Level 1's wheel holds T (top), N (lower left) and E (lower right);
    // "net" and "ten" are its two answers.
    std::string data = (dir_ / "data").string();
    // The start screen boots the client first, then fades to the home
    // screen, whose Play button (540, 760) leads over the world map's first
    // card (540, 1446) and the level select's first level (167, 1501).
    std::string script = Write("solve.txt",
                               "wait 1.5\ntap 540 760\nwait 1\ntap 540 1446\nwait 1\n"
                               "tap 167 1501\nwait 1.5\nkey back\nwait 0.5\n"
                               "drag 336 446 745 446 534 799 0.5\nwait 1\n"
                               "drag 534 799 745 446 336 446 0.5\nwait 2.5\n");
    Result r = Run({"--headless", "--data-dir", data, "--script", script});
    ASSERT_EQ(r.code, 0) << r.err;

    engine::SettingsStore store(fs::path(data) / "settings.store");
    ASSERT_TRUE(store.Load());
    engine::PlayerPrefs::Bind(&store);
    engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
    GameState::Reset();
    EXPECT_EQ(Prefs::unlockedWorld(), 0);
    EXPECT_EQ(Prefs::unlockedSubWorld(), 0);
    EXPECT_EQ(Prefs::unlockedLevel(), 1);
    engine::PlayerPrefs::Bind(nullptr);
}

TEST_F(ProgramTest, TheDailyStreakPaysEachDayOnceWhateverTheClockDoes) {
    // Home's DAILY pill (540, 520), the calendar's Play (330, 330), then
    // every answer and the win.
    std::string data = (dir_ / "data").string();
    std::string script = Write("daily.txt",
                               "wait 1.5\ntap 540 520\nwait 0.6\ntap 330 330\nwait 1.2\n"
                               "solve\nwait 2.2\n");
    struct Day {
        const char* today;
        int coinsGained;
        int streak;
        int lastPaidDay;
    } days[] = {
        {"2026-12-25", 3, 1, 20812},
        {"2026-12-24", 0, 1, 20812},  // the clock set back a day
        {"2026-12-25", 0, 1, 20812},  // and forward to the day already paid
    };
    int coins = 20;
    for (const Day& run : days) {
        Result r =
            Run({"--headless", "--data-dir", data, "--script", script, "--today", run.today});
        ASSERT_EQ(r.code, 0) << r.err;
        engine::SettingsStore store(fs::path(data) / "settings.store");
        ASSERT_TRUE(store.Load());
        engine::PlayerPrefs::Bind(&store);
        engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
        coins += run.coinsGained;
        EXPECT_EQ(CPrefs::GetInt(Prefs::KEY_COINS, 20), coins) << run.today;
        EXPECT_EQ(CPrefs::GetInt(Prefs::KEY_DAILY_STREAK, 0), run.streak) << run.today;
        EXPECT_EQ(CPrefs::GetInt(Prefs::KEY_DAILY_LAST_PAID_DAY, -1), run.lastPaidDay);
        EXPECT_EQ(CPrefs::GetInt(Prefs::KEY_STATS_LEVELS_WON, 0), &run - days + 1);
        engine::PlayerPrefs::Bind(nullptr);
    }
    engine::SettingsStore store(fs::path(data) / "settings.store");
    ASSERT_TRUE(store.Load());
    engine::PlayerPrefs::Bind(&store);
    // Both days solved: bits 23 and 24 of December 2026.
    EXPECT_EQ(CPrefs::GetInt(std::string(Prefs::KEY_DAILY_SOLVED) + "2026_12", 0),
              (1 << 23) | (1 << 24));
    engine::PlayerPrefs::Bind(nullptr);
}

// Width and height of a PNG file (from its header).
std::pair<int, int> PngSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), 24);
    auto be = [&](int at) {
        return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3];
    };
    return {be(16), be(20)};
}

TEST_F(ProgramTest, TheStartScreenBootsAndMovesOnHome) {
    // Offline (no game-center address): the desktop plug-in answers the
    // init request in a later frame, the client is initialised and the
    // start screen fades to the home screen, which counts the visit.
    std::string data = (dir_ / "data").string();
    Result r = Run({"--headless", "--seconds", "2", "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("客户端初始化结束"), std::string::npos) << r.err;
    engine::SettingsStore store(fs::path(data) / "settings.store");
    ASSERT_TRUE(store.Load());
    engine::PlayerPrefs::Bind(&store);
    engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_Home", 0), 1);
    engine::PlayerPrefs::Bind(nullptr);
}

// The app events a phone sends reach the program's loop: going to the
// background saves the store, then pauses; coming back resumes; the
// system's termination ends the run at once (the script's next screenshot
// is never taken). Back on the home screen, confirmed, ends the run
// through the plug-in's quit.
TEST_F(ProgramTest, PhoneLifecycleEventsAndBackOnTheHomeScreen) {
    std::string data = (dir_ / "data").string();
    fs::path shots = dir_ / "shots";
    std::string script = Write("life.txt",
                               "wait 1.5\napp background\nwait 0.5\napp foreground\nwait 0.5\n"
                               "app lowmemory\nwait 0.2\nscreenshot before\napp terminate\n"
                               "wait 30\nscreenshot after\n");
    Result r = Run(
        {"--headless", "--data-dir", data, "--script", script, "--screenshot-dir", shots.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const size_t saved = r.err.find("app: in the background (store saved)");
    const size_t back = r.err.find("app: in the foreground");
    const size_t low = r.err.find("app: low memory");
    const size_t end = r.err.find("app: terminating (store saved)");
    ASSERT_NE(saved, std::string::npos) << r.err;
    ASSERT_NE(back, std::string::npos) << r.err;
    ASSERT_NE(low, std::string::npos) << r.err;
    ASSERT_NE(end, std::string::npos) << r.err;
    EXPECT_LT(saved, back);
    EXPECT_LT(back, low);
    EXPECT_LT(low, end);
    EXPECT_TRUE(fs::exists(shots / "before.png"));
    EXPECT_FALSE(fs::exists(shots / "after.png"));
    EXPECT_TRUE(fs::exists(fs::path(data) / "settings.store"));

    // The quit dialog's Yes sits at (740, 730) of the layout.
    script = Write("quit.txt",
                   "wait 1.5\nkey back\nwait 0.5\nscreenshot asked\ntap 740 730\nwait 30\n"
                   "screenshot after-quit\n");
    r = Run(
        {"--headless", "--data-dir", data, "--script", script, "--screenshot-dir", shots.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("[DesktopPlugin] quit requested"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(shots / "asked.png"));
    EXPECT_FALSE(fs::exists(shots / "after-quit.png"));
}

TEST_F(ProgramTest, HeadlessScreensOfOtherSizesAndTheirScreenshots) {
    std::string data = (dir_ / "data").string();
    // Script points are in the screen's layout, 1920x1080 on a landscape
    // screen: Play, the first sub-world's card, the first level.
    std::string script = Write("wide.txt",
                               "wait 1.5\nscreenshot home\ntap 1400 640\nwait 1\n"
                               "tap 500 770\nwait 1\ntap 216 710\nwait 1.5\n"
                               "screenshot play\n");
    Result r = Run({"--headless", "--screen", "2048x1536", "--data-dir", data, "--script", script,
                    "--screenshot-dir", (dir_ / "shots").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PngSize(dir_ / "shots" / "home.png"), (std::pair{2048, 1536}));
    EXPECT_EQ(PngSize(dir_ / "shots" / "play.png"), (std::pair{2048, 1536}));
    engine::SettingsStore store(fs::path(data) / "settings.store");
    ASSERT_TRUE(store.Load());
    engine::PlayerPrefs::Bind(&store);
    engine::Resources::SetAssetsRoot(WC_ASSETS_DIR);
    EXPECT_EQ(CPrefs::GetInt("numof_enter_scene_Play", 0), 1) << "the tap missed Play";
    engine::PlayerPrefs::Bind(nullptr);

    // A narrower screenshot keeps the screen's shape.
    script = Write("shot.txt", "wait 0.2\nscreenshot start\n");
    r = Run({"--headless", "--screen", "1080x2520", "--screenshot-width", "360", "--data-dir", data,
             "--script", script, "--screenshot-dir", (dir_ / "shots").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PngSize(dir_ / "shots" / "start.png"), (std::pair{360, 840}));

    for (const char* bad : {"0x100", "100", "9000x100"})
        EXPECT_EQ(Run({"--headless", "--screen", bad}).code, 2) << bad;
}

TEST_F(ProgramTest, TheTourFromTheArchiveVerifiesEveryFrameAgainstAFullPaint) {
    // The README tour played from the build's archive, as on a phone, with
    // the frame painter checked frame by frame: each frame it skipped or
    // repainted in part equals the same frame painted whole, screenshots
    // taken from the same framebuffer included.
    std::string data = (dir_ / "data").string();
    Result r = Run({"--headless", "--screen", "540x960", "--verify-frames", "--data-dir", data,
                    "--assets", WC_GAME_ARCHIVE, "--script", WC_TOUR_SCRIPT, "--screenshot-dir",
                    (dir_ / "shots").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r.err, m,
        std::regex("frames: (\\d+) painted whole, (\\d+) repainted in part, (\\d+) not "
                   "repainted, 0 differing")))
        << r.err;
    EXPECT_GT(std::stol(m[2]), 0);
    EXPECT_GT(std::stol(m[3]), 0);
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "home.png"));
    // Text was drawn from the archive's fonts, none of them missing.
    EXPECT_EQ(r.err.find("cannot open font"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, AssetsThatCannotBePlayedAreAnErrorAndNothingRuns) {
    Write("notes.zip", "not an archive");
    fs::create_directories(dir_ / "empty");
    const std::string data = (dir_ / "data").string();
    const struct {
        std::string assets;
        const char* says;
    } cases[] = {
        {(dir_ / "missing.zip").string(), "do not exist"},
        {(dir_ / "notes.zip").string(), "cannot open the assets archive"},
        {(dir_ / "empty").string(), "is not the game's assets"},
    };
    for (const auto& c : cases) {
        Result r = Run({"--headless", "--frames", "1", "--data-dir", data, "--assets", c.assets});
        EXPECT_EQ(r.code, 2) << c.assets;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.assets), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(data));  // refused before anything was created
    }
}

TEST_F(ProgramTest, DataOfEarlierVersionsMovesToThePlatformFolderOnce) {
    // Without --data-dir the data lives in SDL's preference folder; the
    // folder of earlier versions is moved there at the first start.
    const fs::path xdg = dir_ / "xdg";
    const fs::path legacy = xdg / "wordconnect", fresh = xdg / "lumora" / "wordconnect";
    fs::create_directories(legacy);
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--data-dir", legacy.string()}).code, 0);
    std::ofstream(legacy / "marker") << "old";
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    Result first = Run({"--headless", "--frames", "1"});
    Result second = Run({"--headless", "--frames", "1"});
    if (saved)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.err.find("moved the data folder"), std::string::npos) << first.err;
    EXPECT_TRUE(fs::exists(fresh / "settings.store"));
    EXPECT_TRUE(fs::exists(fresh / "marker"));
    EXPECT_FALSE(fs::exists(legacy));
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.err.find("moved the data folder"), std::string::npos) << second.err;
}

}  // namespace
