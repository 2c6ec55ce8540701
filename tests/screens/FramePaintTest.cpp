// What the frame painter leaves on screen, frame after frame, against the
// same frames painted whole: frames it skips because nothing changed and
// frames it repaints only in part must equal a full paint pixel for pixel.
// Played over the README tour (docs/screenshots/tour.script, through the
// real start screen, as the program plays it) and over solved levels. And
// the window loop's idle waits: the tour played by a loop that sleeps while
// nothing changes shows, at every frame, what a loop that never sleeps
// shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/FramePacer.h"
#include "app/Script.h"
#include "engine/SceneRenderer.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "services/prefs/GameState.h"
#include "services/utils/CUtils.h"
#include "tests/game/PlaySession.h"
#include "tests/screens/ScreenFlow.h"
#include "tests/support/Files.h"
#include "ui/fit/ScreenFit.h"

namespace {

using engine::FramePainter;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;

// Two framebuffers of one size: one painted by a painter that skips and
// repaints in part, one painted whole every frame.
struct PaintCheck {
    platform::SoftwareRenderer painted, whole;
    FramePainter painter{{true, true}};
    FramePainter reference{{false, false}};
    long frames = 0, skipped = 0, partly = 0, differing = 0;
    std::string first;

    PaintCheck(engine::Engine& e, Vec2 size)
        : painted(int(size.x), int(size.y)), whole(int(size.x), int(size.y)) {
        e.SetTextMeasurer(&painted);
    }
    void Frame(engine::Engine& e) {
        ++frames;
        FramePainter::Result r = painter.Paint(e, painted);
        reference.Paint(e, whole);
        if (!r.painted) ++skipped;
        if (r.painted && !r.full) ++partly;
        if (painted.Pixels() != whole.Pixels() && differing++ == 0)
            first =
                "frame " + std::to_string(frames) + " in " + e.activeSceneName() +
                (r.painted ? (r.full ? " (painted whole)" : " (repainted in part)") : " (skipped)");
    }
};

using testing_support::ReadFile;

TEST(FramePaintTest, TheTourShowsTheSameFramesWithAndWithoutSkippingAndPartialRepaints) {
    engine::SettingsStore store;
    screens_test::ScreenFlow flow(store);
    const Vec2 screen{540, 960};
    flow.Boot({}, screen);
    engine::Engine& e = flow.engine();
    PaintCheck check(e, screen);

    app::ScriptParse script = app::ParseScript(ReadFile(WC_TOUR_SCRIPT));
    ASSERT_TRUE(script.error.empty()) << script.error;
    app::ScriptPlayer player(std::move(script.commands), [](const std::string&) {});
    player.mapPoint = [&e](Vec2 p) {
        UI::ScreenFit* fit = Scenes::CurrentFit(e);
        return fit ? fit->LayoutToScreen(p) : p;
    };
    std::set<int> scenes;
    for (int i = 0; i < 60 * 60 && !player.finished(); ++i) {
        player.BeforeFrame(e.input(), kFrame);
        e.Tick(kFrame);
        scenes.insert(e.activeSceneIndex());
        check.Frame(e);
    }
    ASSERT_TRUE(player.finished());
    EXPECT_EQ(check.differing, 0) << "first at " << check.first;
    // The tour went through every screen to the end of a level, and both
    // shortcuts were taken along the way.
    EXPECT_EQ(scenes.size(), 5u);
    EXPECT_EQ(e.activeSceneIndex(), Scenes::kPlay);
    EXPECT_GT(check.skipped, 0);
    EXPECT_GT(check.partly, 0);
}

// The README tour frame by frame on the 60 Hz grid of a display. The
// script's input arrives on the grid as a window's events would. With
// `sleep`, the loop runs as the window's: after a frame it asks the pacer
// how long it may wait, skips the frames of that wait (nothing ticks,
// nothing is painted, the screen keeps the last picture) and wakes early
// for input; the frame that ends a wait advances the game by the whole
// time waited. Without, every frame ticks and is painted whole. What is on
// screen at each grid frame is kept as a hash of its pixels.
struct TourFrames {
    std::vector<uint64_t> shown;
    long ticked = 0;
    bool finished = false;
};

uint64_t Fnv(const std::vector<uint32_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : px) {
        h ^= p;
        h *= 1099511628211ull;
    }
    return h;
}

TourFrames PlayTour(bool sleep) {
    CUtils::Random().seed(7);  // letter tilts and compliments alike in both runs
    engine::SettingsStore store;
    screens_test::ScreenFlow flow(store);
    const Vec2 screen{540, 960};
    flow.Boot({}, screen);
    engine::Engine& e = flow.engine();
    platform::SoftwareRenderer target(int(screen.x), int(screen.y));
    e.SetTextMeasurer(&target);
    FramePainter painter{{sleep, sleep}};
    app::FramePacer pacer(60);

    app::ScriptParse script = app::ParseScript(ReadFile(WC_TOUR_SCRIPT));
    app::ScriptPlayer player(std::move(script.commands), [](const std::string&) {});
    player.mapPoint = [&e](Vec2 p) {
        UI::ScreenFit* fit = Scenes::CurrentFit(e);
        return fit ? fit->LayoutToScreen(p) : p;
    };
    TourFrames out;
    double waitLeft = 0, waited = 0;
    for (int i = 0; i < 60 * 60 && !player.finished(); ++i) {
        player.BeforeFrame(e.input(), kFrame);
        // A wait ends at the first grid frame at or past its deadline.
        if (waitLeft > kFrame * 1e-3 && !e.input().HasQueued()) {
            waitLeft -= kFrame;
            waited += kFrame;
            out.shown.push_back(out.shown.back());
            continue;
        }
        e.Tick(waited + kFrame);
        ++out.ticked;
        waited = 0;
        FramePainter::Result r = painter.Paint(e, target);
        out.shown.push_back(Fnv(target.Pixels()));
        waitLeft = sleep ? pacer.IdleWait(r.painted, e.IdleTime()) - kFrame : 0;
    }
    out.finished = player.finished();
    return out;
}

TEST(FramePaintTest, TheTourShowsTheSameFramesWhetherTheLoopSleepsWhenIdleOrNot) {
    const TourFrames always = PlayTour(false);
    const TourFrames sleeping = PlayTour(true);
    ASSERT_TRUE(always.finished);
    ASSERT_TRUE(sleeping.finished);
    ASSERT_EQ(sleeping.shown.size(), always.shown.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < always.shown.size(); ++i)
        if (sleeping.shown[i] != always.shown[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at frame " << first << " of " << always.shown.size();
    // The sleeping loop did sleep: more than a second of the tour's frames
    // were never ticked.
    EXPECT_LT(sleeping.ticked, always.ticked - 60)
        << sleeping.ticked << " of " << always.ticked << " frames ticked";
}

std::vector<std::string> Answers(int world, int subWorld, int level) {
    std::string json = ReadFile(std::string(WC_ASSETS_DIR) + "/levels/World_" +
                                std::to_string(world) + "/SubWorld_" + std::to_string(subWorld) +
                                "/Level_" + std::to_string(level) + ".json");
    std::smatch m;
    std::vector<std::string> words;
    if (!std::regex_search(json, m, std::regex("\"answers\":\"([^\"]*)\""))) return words;
    std::stringstream s(m[1].str());
    for (std::string w; std::getline(s, w, '|');) {
        for (char& c : w)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        words.push_back(w);
    }
    return words;
}

TEST(FramePaintTest, PlayedLevelsRepaintedInPartEqualFullRepaints) {
    engine::SettingsStore store;
    game_test::PlaySession session(store);
    const Vec2 screen{720, 1280};
    for (int level = 0; level < 3; ++level) {
        session.Open(0, 0, level);
        engine::Engine& e = session.harness().engine();
        e.SetScreenSize(screen);
        PaintCheck check(e, screen);
        auto frame = [&] {
            e.Tick(kFrame);
            check.Frame(e);
        };
        std::vector<std::string> words = Answers(0, 0, level);
        ASSERT_FALSE(words.empty());
        for (const std::string& word : words) {
            // A finger across the word's letters, a few samples per letter.
            std::vector<Vec2> path = session.PathFor(word);
            e.input().QueuePointer(engine::PointerPhase::Down, path[0]);
            frame();
            for (size_t i = 1; i < path.size(); ++i)
                for (int k = 1; k <= 4; ++k) {
                    float t = float(k) / 4;
                    e.input().QueuePointer(engine::PointerPhase::Move,
                                           path[i - 1] + (path[i] - path[i - 1]) * t);
                    frame();
                }
            e.input().QueuePointer(engine::PointerPhase::Up, path.back());
            frame();
            for (int i = 0; i < 40; ++i)
                frame();
        }
        for (int i = 0; i < 120; ++i)  // the win dialog comes in
            frame();
        EXPECT_EQ(check.differing, 0) << "level " << level << ": first at " << check.first;
        EXPECT_GT(check.partly, 0);
    }
}

}  // namespace
