// Command-line and script parsing, and the script player's frame timing.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/Input.h"

using namespace app;

namespace {

// One command line carries the flags and the valued options together, so a flag that swallowed the
// argument after it would shift the rest: --headless, --redraw-all and --verify-frames stand
// alone, while the others consume the next argument.
TEST(CommandLineTest, ParsesEveryOption) {
    auto r = ParseCommandLine({"--headless",
                               "--data-dir",
                               "/d",
                               "--assets",
                               "/a",
                               "--frames",
                               "5",
                               "--seconds",
                               "2.5",
                               "--script",
                               "s.txt",
                               "--screenshot-dir",
                               "/shots",
                               "--window",
                               "300x400",
                               "--screenshot-width",
                               "360",
                               "--screen",
                               "2048x1536",
                               "--service",
                               "http://127.0.0.1:8080",
                               "--fps",
                               "30",
                               "--renderer",
                               "software",
                               "--redraw-all",
                               "--verify-frames",
                               "--today",
                               "2026-12-25",
                               "--ca-bundle",
                               "/certs.pem",
                               "--seed",
                               "18446744073709551615",
                               "--lang",
                               "zh"});
    // The parser reports failure through this text rather than an exception. An empty text means
    // success, and the test stops here otherwise because the field checks below would only add
    // noise.
    ASSERT_EQ(r.error, "");
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.screenshotDir, "/shots");
    // A size is written as WIDTHxHEIGHT, so "300x400" gives 300 and 400. --screen is read the same
    // way but fills separate fields, which is why both pairs are checked with different numbers.
    EXPECT_EQ(o.windowWidth, 300);
    EXPECT_EQ(o.windowHeight, 400);
    EXPECT_EQ(o.screenshotWidth, 360);
    EXPECT_EQ(o.screenWidth, 2048);
    EXPECT_EQ(o.screenHeight, 1536);
    EXPECT_EQ(o.serviceUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.renderer, Options::RendererKind::Software);
    EXPECT_TRUE(o.redrawAll);
    EXPECT_TRUE(o.verifyFrames);
    // 2026-01-01 is day 20454: 56 years of 365 days plus 14 leap days. December 25 lies 358 days
    // later, which gives 20812.
    EXPECT_EQ(o.today, 20812);  // days since 1970-01-01
    EXPECT_EQ(o.caBundle, "/certs.pem");
    // This is the largest unsigned 64-bit value, so a seed parsed through a signed or
    // floating-point type would fail here. The next number up is among the refused values in the
    // test below.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.lang, "zh");

    // Defaults: the reference screen, screenshots as wide as the screen.
    const Options d = ParseCommandLine({}).options;
    EXPECT_EQ(d.screenWidth, 1080);
    EXPECT_EQ(d.screenHeight, 1920);
    EXPECT_EQ(d.screenshotWidth, 0);
    // Service, date and seed are optionals: an option left out stays empty and can be told apart
    // from a legal value such as seed 0.
    EXPECT_FALSE(d.serviceUrl.has_value());
    // The window draws on the GPU at up to 60 frames a second, repainting
    // only what changed.
    EXPECT_EQ(d.fps, 60);
    EXPECT_EQ(d.renderer, Options::RendererKind::Gpu);
    EXPECT_FALSE(d.redrawAll);
    EXPECT_FALSE(d.verifyFrames);
    EXPECT_FALSE(d.today.has_value());
    EXPECT_FALSE(d.seed.has_value());
    EXPECT_EQ(d.lang, "");  // the stored choice or the device's
    EXPECT_EQ(ParseCommandLine({"--service", ""}).options.serviceUrl, "");
}

// There are three kinds of failure: an argument that is not known, an option at the end of the
// line without its value, and a value that is refused. The last kind quotes the value as typed.
TEST(CommandLineTest, RejectsBadArguments) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Numbers must use up the whole value ("3x" fails) and lie in range: a zero side or a zero
    // frame rate is refused, and so is a screenshot width of 12. NaN needs its own case because
    // comparisons with it are false, so a plain "less than zero" test would let it through. Dates
    // are checked against the calendar, which is why February 30 fails despite its correct form.
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "unknown argument: --bogus"},
             {{"--frames"}, "missing value for --frames"},
             {{"--frames", "-1"}, "bad value for --frames: \"-1\""},
             {{"--frames", "3x"}, "bad value for --frames: \"3x\""},
             {{"--seconds", "nan"}, "bad value for --seconds: \"nan\""},
             {{"--window", "0x5"}, "bad value for --window: \"0x5\""},
             {{"--data-dir", ""}, "bad value for --data-dir: \"\""},
             {{"--screenshot-width", "12"}, "bad value for --screenshot-width: \"12\""},
             {{"--screen", "1x0"}, "bad value for --screen: \"1x0\""},
             {{"--screen", "wide"}, "bad value for --screen: \"wide\""},
             {{"--service", "file:///etc"}, "bad value for --service: \"file:///etc\""},
             {{"--fps", "0"}, "bad value for --fps: \"0\""},
             {{"--fps", "60.5"}, "bad value for --fps: \"60.5\""},
             {{"--renderer", "opengl"}, "bad value for --renderer: \"opengl\""},
             {{"--today", "2026-02-30"}, "bad value for --today: \"2026-02-30\""},
             {{"--today", "25.12.2026"}, "bad value for --today: \"25.12.2026\""},
             {{"--seed", "-1"}, "bad value for --seed: \"-1\""},
             {{"--seed", "18446744073709551616"}, "bad value for --seed: \"18446744073709551616\""},
             {{"--lang", "fr"}, "bad value for --lang: \"fr\""},
             {{"--lang", "zh-CN"}, "bad value for --lang: \"zh-CN\""},
         }) {
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
    }
}

// The accepted script also covers the line rules: the comment and the blank line yield no command,
// and the carriage return after "screenshot home" does not end up in the name.
TEST(ScriptTest, ParsesCommandsAndReportsTheFirstBadLine) {
    auto ok = ParseScript(
        "# demo\n\ntap 10 20\ndrag 0 0 100 0 100 100 0.5\ndrag 1 2 3 4\n"
        "wait 1.5\nkey back\nscreenshot home\r\ntoday 2026-12-25\nsolve\nword net\n");
    ASSERT_EQ(ok.error, "");
    // Nine commands come from eleven lines, so the indices below count commands, not script lines:
    // tap is 0, the drags are 1 and 2, and today is 6.
    ASSERT_EQ(ok.commands.size(), 9u);
    EXPECT_EQ(ok.commands[6].kind, ScriptCommand::Kind::Today);
    EXPECT_EQ(ok.commands[6].day, 20812);
    EXPECT_EQ(ok.commands[7].kind, ScriptCommand::Kind::Solve);
    EXPECT_EQ(ok.commands[8].kind, ScriptCommand::Kind::Word);
    EXPECT_EQ(ok.commands[8].name, "net");
    // The count of numbers decides how a drag is read. Seven numbers are three points and a
    // duration, here 0.5; the four of the next drag are two points with no duration left over.
    EXPECT_EQ(ok.commands[1].points.size(), 3u);
    EXPECT_DOUBLE_EQ(ok.commands[1].seconds, 0.5);
    EXPECT_DOUBLE_EQ(ok.commands[2].seconds, 0.3);  // default drag time
    EXPECT_EQ(ok.commands[5].name, "home.png");

    for (auto [text, error] : std::vector<std::pair<std::string, std::string>>{
             {"tap 1\n", "line 1: tap 1: expected: tap X Y"},
             {"wait 1\ntap a b\n", "line 2: tap a b: expected: tap X Y"},
             {"drag 1 2 3\n", "line 1: drag 1 2 3: expected: drag X1 Y1 X2 Y2 ... [SECONDS]"},
             {"key home\n",
              "line 1: key home: expected: key "
              "up|down|left|right|ok|back|enter|backspace|escape|space|start|a..z"},
             {"key A\n",
              "line 1: key A: expected: key "
              "up|down|left|right|ok|back|enter|backspace|escape|space|start|a..z"},
             {"type\n", "line 1: type: expected: type WORD (letters a..z)"},
             {"type ab1\n", "line 1: type ab1: expected: type WORD (letters a..z)"},
             {"app sleep\n",
              "line 1: app sleep: expected: app background|foreground|terminate|lowmemory"},
             {"app\n", "line 1: app: expected: app background|foreground|terminate|lowmemory"},
             {"screenshot ../x\n",
              "line 1: screenshot ../x: expected: screenshot NAME (a plain file name)"},
             {"jump\n", "line 1: jump: unknown command \"jump\""},
             {"today 2026-13-01\n", "line 1: today 2026-13-01: expected: today YYYY-MM-DD"},
             {"today\n", "line 1: today: expected: today YYYY-MM-DD"},
             {"solve all\n", "line 1: solve all: expected: solve"},
             {"word\n", "line 1: word: expected: word WORD"},
         }) {
        auto bad = ParseScript(text);
        EXPECT_EQ(bad.error, error);
        EXPECT_TRUE(bad.commands.empty());  // nothing runs
    }
}

// Runs a mixed script at a fixed step and checks in which frame each command takes effect. The
// indices below depend on the 0.025 s step, so changing either the step or the script moves them.
TEST(ScriptTest, PlayerSpreadsCommandsOverFrames) {
    auto parsed = ParseScript(
        "tap 5 5\nscreenshot a\ntoday 2026-12-25\ndrag 0 0 100 0 0.1\nwait 0.05\nkey back\n"
        "solve\nword ten\n");
    std::vector<std::string> shots;
    ScriptPlayer player(parsed.commands, [&](const std::string& n) { shots.push_back(n); });
    // "today" takes no frame of its own (like a screenshot); "solve" takes one.
    std::vector<std::string> hooks;
    // The hooks share one list, so the final comparison checks their order as well as their
    // arguments. The date arrives as a day number, already converted by the parser.
    player.setToday = [&](int day) { hooks.push_back("today " + std::to_string(day)); };
    player.solve = [&] { hooks.push_back("solve"); };
    player.submitWord = [&](const std::string& w) { hooks.push_back("word " + w); };
    engine::Input in;
    std::vector<std::vector<engine::PointerEvent>> frames;
    std::vector<std::vector<engine::KeyEvent>> keys;
    const double dt = 0.025;
    // The script needs 12 frames. The limit of 14 keeps a player that never finishes from hanging
    // the test; it then fails the finished() check instead.
    for (int f = 0; f < 14 && !player.finished(); ++f) {
        player.BeforeFrame(in, dt);
        // The order matters: the player queues its input first, and BeginFrame then makes it the
        // events of the current frame. Reading before BeginFrame would miss what was just queued.
        in.BeginFrame();
        frames.push_back(in.Events());
        keys.push_back(in.Keys());
    }
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png"}));
    using P = engine::PointerPhase;
    ASSERT_GE(frames.size(), 9u);
    EXPECT_EQ(frames[0][0].phase, P::Down);  // tap: down, then up a frame later
    EXPECT_EQ(frames[1][0].phase, P::Up);
    EXPECT_EQ(frames[2][0].phase, P::Down);  // drag starts
    EXPECT_EQ(frames[3][0].phase, P::Move);
    EXPECT_FLOAT_EQ(frames[3][0].position.x, 25);  // a quarter of the way after 0.025 s
    EXPECT_EQ(frames[6].size(), 2u);               // arrives and releases at 0.1 s
    EXPECT_EQ(frames[6][1].phase, P::Up);
    EXPECT_TRUE(frames[7].empty());  // wait 0.05: two frames
    EXPECT_TRUE(frames[8].empty());
    ASSERT_EQ(keys[9].size(), 1u);
    EXPECT_EQ(keys[9][0].key, engine::Key::Back);
    // Tap takes 2 frames, drag 5, wait 2, and key, solve and word 1 each, which adds up to 12. The
    // screenshot and the date add none.
    EXPECT_EQ(frames.size(), 12u);
    EXPECT_EQ(hooks, (std::vector<std::string>{"today 20812", "solve", "word ten"}));
}

// Each app command posts its event in a frame of its own, in order.
TEST(ScriptTest, AppCommandsPostTheirEventsOnePerFrame) {
    auto parsed = ParseScript("app background\napp foreground\napp lowmemory\napp terminate\n");
    ASSERT_EQ(parsed.error, "");
    // No screenshot callback is needed because the script takes no screenshots.
    ScriptPlayer player(parsed.commands, nullptr);
    std::vector<std::string> posted;
    player.appEvent = [&](const std::string& e) { posted.push_back(e); };
    engine::Input in;
    std::vector<size_t> perFrame;
    while (!player.finished() && perFrame.size() < 10) {
        // The difference in length counts what this one frame posted, so two events in a frame or
        // an idle frame between them would show up. Input.BeginFrame is not called, since these
        // events go through the callback and not through the input.
        const size_t before = posted.size();
        player.BeforeFrame(in, 0.02);
        perFrame.push_back(posted.size() - before);
    }
    EXPECT_EQ(posted,
              (std::vector<std::string>{"background", "foreground", "lowmemory", "terminate"}));
    EXPECT_EQ(perFrame, (std::vector<size_t>{1, 1, 1, 1}));
}

// `type` is its letters, one a frame, then Enter; `key` names every key.
TEST(ScriptTest, KeysAndTypedWordsArriveOneAFrame) {
    // Eight frames are expected: c, a, t and Enter from the word, then the four keys. The capital
    // C comes out in lower case, although "key A" is refused as a key name.
    auto parsed = ParseScript("type Cat\nkey left\nkey z\nkey escape\nkey start\n");
    ASSERT_EQ(parsed.error, "");
    ScriptPlayer player(parsed.commands, nullptr);
    engine::Input in;
    std::string seen;
    for (int f = 0; f < 20 && !player.finished(); ++f) {
        player.BeforeFrame(in, 1.0 / 60);
        in.BeginFrame();
        // Exactly one key per frame also means there are no idle frames between commands, whatever
        // the frame time is.
        ASSERT_EQ(in.Keys().size(), 1u) << "frame " << f;
        const engine::KeyEvent k = in.Keys()[0];
        using engine::Key;
        switch (k.key) {
            case Key::Letter: seen += k.letter; break;
            case Key::Enter: seen += "<enter>"; break;
            case Key::Left: seen += "<left>"; break;
            case Key::Escape: seen += "<escape>"; break;
            case Key::Start: seen += "<start>"; break;
            // An unexpected key leaves a visible mark in the text, so it fails the comparison
            // instead of vanishing.
            default: seen += "<?>"; break;
        }
    }
    EXPECT_EQ(seen, "cat<enter><left>z<escape><start>");
}

// Without the corners, the pointer would jump straight from (0, 0) to (100, 50) and then to (0,
// 100), cutting across anything that lies at the bends of the path.
TEST(ScriptTest, AFastDragStillReportsEveryCornerOfItsPath) {
    // Three corners in a drag that lasts two frames.
    auto parsed = ParseScript("drag 0 0 100 0 100 100 0 100 0.05\n");
    ScriptPlayer player(parsed.commands, nullptr);
    engine::Input in;
    std::vector<std::vector<engine::PointerEvent>> frames;
    for (int f = 0; f < 5 && !player.finished(); ++f) {
        player.BeforeFrame(in, 0.025);
        in.BeginFrame();
        frames.push_back(in.Events());
    }
    using P = engine::PointerPhase;
    using V = engine::Vec2;
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_EQ(frames[1].size(), 2u);  // halfway: the first corner, then the middle
    EXPECT_EQ(frames[1][0].position, (V{100, 0}));
    // The path has three legs of 100, so half the time covers 150: the whole first leg and half of
    // the second.
    EXPECT_EQ(frames[1][1].position, (V{100, 50}));
    ASSERT_EQ(frames[2].size(), 3u);  // the second corner, the end, the release
    EXPECT_EQ(frames[2][0].position, (V{100, 100}));
    EXPECT_EQ(frames[2][1].position, (V{0, 100}));
    EXPECT_EQ(frames[2][2].phase, P::Up);
}

TEST(ScriptTest, PointsGoThroughTheMapperWhenTheyAreQueued) {
    auto parsed = ParseScript("tap 10 20\ndrag 0 0 100 0 0.05\n");
    ScriptPlayer player(parsed.commands, nullptr);
    // Like a fitted screen at half scale, centred 100 px to the right.
    player.mapPoint = [](engine::Vec2 p) { return engine::Vec2{100 + p.x / 2, p.y / 2}; };
    engine::Input in;
    std::vector<engine::PointerEvent> all;
    for (int f = 0; f < 10 && !player.finished(); ++f) {
        player.BeforeFrame(in, 0.025);
        in.BeginFrame();
        // The two iterators come from separate calls, so Events() has to refer to the same
        // container both times for them to form a range.
        all.insert(all.end(), in.Events().begin(), in.Events().end());
    }
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(all[0].position, (engine::Vec2{105, 10}));  // tap down
    EXPECT_EQ(all[1].position, (engine::Vec2{105, 10}));  // tap up
    EXPECT_EQ(all[2].position, (engine::Vec2{100, 0}));   // drag start
    EXPECT_FLOAT_EQ(all[3].position.x, 125);              // halfway: x 50 in the script
    // The last event is the release, and it carries the mapped end of the drag: 100 + 100 / 2 =
    // 150.
    EXPECT_EQ(all.back().position, (engine::Vec2{150, 0}));
}

}  // namespace
