// The README's screenshots as golden images, and runs repeated from a seed.
//
// Golden images: docs/screenshots/make.sh renders every screenshot again
// (the same seed, scripts and screen sizes) into this test's build folder
// and each is compared with the committed PNG. A pixel differs when one of
// its channels is off by more than 8 of 255: the software rasteriser's
// coverage and blending round differently when another compiler or
// standard library builds it (libc++, the arm64 cross build), which moves
// anti-aliased edge pixels by a few steps, never by more. At most 0.1% of
// the pixels may differ beyond that (a 360x640 shot: 230 pixels): room for
// a stray edge, while a letter that moved, a changed colour or a new text
// changes far more. On a mismatch the new picture and a diff picture (red:
// beyond the tolerance, yellow: within it) are written next to the test
// and named in the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/SettingsStore.h"
#include "services/prefs/Prefs.h"
#include "tests/golden/PictureDiff.h"
#include "tests/support/Files.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using golden::Picture;
using golden::Tolerance;

constexpr Tolerance kGolden{8, 0.001};

fs::path Fresh(const std::string& name) {
    fs::path dir = fs::path(WC_GOLDEN_OUT) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

Picture Solid(int w, int h, uint32_t rgba) {
    return {w, h, std::vector<uint32_t>(size_t(w) * h, rgba)};
}

// ---------------------------------------------------------------------------

TEST(PictureDiff, CountsPixelsBeyondTheChannelTolerance) {
    const Picture grey = Solid(100, 10, 0xFF808080u);  // 1000 pixels
    struct Case {
        const char* what;
        int changed;     // pixels changed, from the first on
        uint32_t to;     // their new colour
        long differing;  // expected count beyond the tolerance
        bool within;     // within kGolden (1 pixel in 1000 may differ)
    } cases[] = {
        {"identical", 0, 0, 0, true},
        {"every pixel 8 brighter in red", 1000, 0xFF808088u, 0, true},
        {"blue 8 darker", 1000, 0xFF788080u, 0, true},
        {"one pixel 9 off", 1, 0xFF808089u, 1, true},
        {"two pixels 9 off", 2, 0xFF808089u, 2, false},
        {"alpha counts too", 5, 0x00808080u, 5, false},
        {"a patch of another colour", 40, 0xFF2040C0u, 40, false},
    };
    for (const Case& c : cases) {
        Picture other = grey;
        std::fill_n(other.pixels.begin(), c.changed, c.to);
        const golden::Difference d = golden::Compare(grey, other, kGolden.channel);
        EXPECT_EQ(d.differing, c.differing) << c.what;
        EXPECT_EQ(d.Within(kGolden), c.within) << c.what;
    }
    // Another size never matches, whatever the pixels.
    EXPECT_FALSE(golden::Compare(grey, Solid(100, 11, 0xFF808080u), 8).Within({8, 1.0}));
}

TEST(PictureDiff, TheDiffPictureMarksWhatDiffersAndSurvivesAPngRoundTrip) {
    const Picture expected = Solid(4, 2, 0xFF000000u);
    Picture actual = expected;
    actual.pixels[1] = 0xFF000003u;  // within
    actual.pixels[6] = 0xFFFFFFFFu;  // beyond
    const Picture diff = golden::DiffPicture(expected, actual, 8);
    EXPECT_EQ(diff.pixels[1], 0xFF00DCFFu);     // yellow
    EXPECT_EQ(diff.pixels[6], 0xFF0000FFu);     // red
    EXPECT_EQ(diff.pixels[0], diff.pixels[7]);  // both faded grey
    EXPECT_NE(diff.pixels[0], 0xFF000000u);

    const fs::path file = Fresh("roundtrip") / "diff.png";
    ASSERT_TRUE(golden::SavePng(file.string(), diff));
    auto back = golden::LoadPng(file.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->pixels, diff.pixels);
}

// ---------------------------------------------------------------------------

TEST(GoldenImages, EveryReadmeScreenshotRendersAsCommitted) {
    const fs::path committed = fs::path(WC_SOURCE_ROOT) / "docs" / "screenshots";
    const fs::path out = Fresh("shots");
    const fs::path failed = Fresh("failed");
    const fs::path log = fs::path(WC_GOLDEN_OUT) / "make.log";
    ASSERT_EQ(testing_support::RunProgram(
                  {"bash", (committed / "make.sh").string(), WC_BUILD_ROOT, out.string()}, log),
              0)
        << testing_support::ReadFile(log);

    // Made only with the reference service.
    const std::set<std::string> needService{"shop.png", "settings.png"};
    std::set<std::string> fresh;
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".png") fresh.insert(e.path().filename().string());
    int compared = 0;
    for (const auto& e : fs::directory_iterator(committed)) {
        if (e.path().extension() != ".png") continue;
        const std::string name = e.path().filename().string();
        if (!fresh.erase(name)) {
            if (!WC_HAVE_SERVICE && needService.count(name)) continue;
            ADD_FAILURE() << name << " was not made again by make.sh";
            continue;
        }
        auto want = golden::LoadPng(e.path().string());
        auto got = golden::LoadPng((out / name).string());
        ASSERT_TRUE(want && got) << name;
        const golden::Difference d = golden::Compare(*want, *got, kGolden.channel);
        ++compared;
        if (d.Within(kGolden)) continue;
        const fs::path now = failed / name;
        const fs::path diff = failed / (e.path().stem().string() + "-diff.png");
        fs::copy_file(out / name, now, fs::copy_options::overwrite_existing);
        golden::SavePng(diff.string(), golden::DiffPicture(*want, *got, kGolden.channel));
        ADD_FAILURE() << name << ": "
                      << (d.sizeDiffers
                              ? "another size (" + std::to_string(got->width) + "x" +
                                    std::to_string(got->height) + ")"
                              : std::to_string(d.differing) + " of " + std::to_string(d.total) +
                                    " pixels differ by more than " +
                                    std::to_string(kGolden.channel) + " (largest " +
                                    std::to_string(d.largest) + ")")
                      << "\n  new picture: " << now.string() << "\n  differences: " << diff.string()
                      << "\n  if the change is meant: docs/screenshots/make.sh " << WC_BUILD_ROOT;
    }
    for (const std::string& name : fresh)
        ADD_FAILURE() << "make.sh made " << name << " but there is no golden " << name
                      << " in docs/screenshots";
    EXPECT_GE(compared, 20);
}

// ---------------------------------------------------------------------------

// A run of the first level: the wheel shuffled three times, a screenshot
// after each; the wheel order of the level is kept in the settings.
struct SeededRun {
    std::vector<Picture> shots;
    std::vector<std::string> wheelOrders;  // the kept order of every level shown
};

SeededRun RunWithSeed(const std::string& name, const std::string& seed) {
    const fs::path dir = Fresh("seed-" + name);
    const fs::path script = dir / "shuffle.script";
    std::ofstream(script) << "wait 1.5\ntap 540 760\nwait 1.0\ntap 540 1446\nwait 1.0\n"
                             "tap 167 1501\nwait 1.5\nkey back\nwait 0.8\nscreenshot s0\n"
                             "tap 100 900\nwait 0.6\nscreenshot s1\n"
                             "tap 100 900\nwait 0.6\nscreenshot s2\n"
                             "tap 100 900\nwait 0.6\nscreenshot s3\n";
    SeededRun run;
    const int code = testing_support::RunProgram(
        {WC_GAME_EXE, "--headless", "--screenshot-width", "360", "--data-dir",
         (dir / "data").string(), "--script", script.string(), "--screenshot-dir", dir.string(),
         "--seed", seed},
        dir / "stderr.txt");
    EXPECT_EQ(code, 0) << testing_support::ReadFile(dir / "stderr.txt");
    for (int i = 0; i < 4; ++i) {
        auto p = golden::LoadPng((dir / ("s" + std::to_string(i) + ".png")).string());
        EXPECT_TRUE(p) << name << " s" << i;
        if (p) run.shots.push_back(std::move(*p));
    }
    engine::SettingsStore store(dir / "data" / "settings.store");
    EXPECT_TRUE(store.Load());
    const std::string prefix = Prefs::KEY_PAN_WORD_INDEXES;
    for (const auto& [key, value] : store.Entries())
        if (key.rfind(prefix, 0) == 0) run.wheelOrders.push_back(store.GetString(key));
    return run;
}

TEST(Seed, TheSameSeedRepeatsEveryPixelAndAnotherShufflesOtherwise) {
    const SeededRun a = RunWithSeed("a", "7");
    const SeededRun again = RunWithSeed("again", "7");
    const SeededRun other = RunWithSeed("other", "8");
    ASSERT_EQ(a.shots.size(), 4u);
    ASSERT_EQ(again.shots.size(), 4u);
    ASSERT_FALSE(a.wheelOrders.empty());
    for (size_t i = 0; i < a.shots.size(); ++i) {
        EXPECT_EQ(golden::Compare(a.shots[i], again.shots[i], 0).differing, 0) << "s" << i;
        // Each tap shuffled the wheel: the pictures move on.
        if (i > 0) {
            EXPECT_GT(golden::Compare(a.shots[i - 1], a.shots[i], 8).differing, 0) << i;
        }
    }
    EXPECT_EQ(again.wheelOrders, a.wheelOrders);
    EXPECT_NE(other.wheelOrders, a.wheelOrders);
    // The level opens in its own order whatever the seed; the shuffles
    // after it follow the seed.
    ASSERT_EQ(other.shots.size(), 4u);
    EXPECT_GT(golden::Compare(a.shots[3], other.shots[3], 8).differing, 0);
}

}  // namespace
