/*
 * Turns the argument list into Options in one pass and builds the usage text. Plain switches are
 * matched by name in the loop; options with a value are looked up in a table of setters, which
 * store the value in the result and return false when it is not acceptable. The first error ends
 * the parse and leaves the options half filled, so a caller has to look at the error before using
 * them. The sizes for --tv are filled in after the loop, because they depend on whether a size was
 * given anywhere in the list.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <type_traits>

#include "engine/CalendarDay.h"
#include "json/NumberText.h"

namespace app {
namespace {

// Accepts the text only when the whole of it is one number that fits T. For integers, from_chars
// takes no leading space or plus sign, "12x" fails because ptr stops before the end, and an empty
// string or an overflow sets ec. A double passes only on the number parser's Ok result.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if constexpr (std::is_same_v<T, double>) {
        using VelaPlugin::Data::Json::NumberText;
        return NumberText::ParseDouble(s, out) == NumberText::FloatResult::Ok;
    } else {
        const char* end = s.data() + s.size();
        auto [ptr, ec] = std::from_chars(s.data(), end, out);
        return ec == std::errc() && ptr == end;
    }
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails on the rest,
// "960x2". Zero and negative sides are refused. w may already be changed when the result is false.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    return x != std::string::npos && ParseNumber(s.substr(0, x), w) &&
           ParseNumber(s.substr(x + 1), h) && w > 0 && h > 0;
}

}  // namespace

// args must not hold the program's name: parsing starts at index 0 and would report it as unknown.
// A repeated option overwrites the earlier value.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    using Setter = std::function<bool(const std::string&)>;
    // These remember that a size was given at all, since a typed size can equal the default in
    // Options.
    bool sizedWindow = false, sizedScreen = false;
    // The setters hold references to the local result and the two flags, so the table must not
    // outlive this call.
    const std::map<std::string, Setter> valued = {
        {"--data-dir",
         [&](const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--assets",
         [&](const std::string& v) {
             o.assetsDir = v;
             return !v.empty();
         }},
        {"--ca-bundle",
         [&](const std::string& v) {
             o.caBundle = v;
             return !v.empty();
         }},
        {"--script",
         [&](const std::string& v) {
             o.scriptFile = v;
             return !v.empty();
         }},
        {"--screenshot-dir",
         [&](const std::string& v) {
             o.screenshotDir = v;
             return !v.empty();
         }},
        {"--frames",
         [&](const std::string& v) {
             long n = 0;
             if (!ParseNumber(v, n) || n < 0) return false;
             o.frames = n;
             return true;
         }},
        {"--seconds",
         [&](const std::string& v) {
             double s = 0;
             // Written as !(s >= 0) so that a NaN is refused too; s < 0 would let it through.
             if (!ParseNumber(v, s) || !(s >= 0)) return false;
             o.seconds = s;
             return true;
         }},
        {"--window",
         [&](const std::string& v) {
             sizedWindow = true;
             return ParseSize(v, o.windowWidth, o.windowHeight);
         }},
        {"--screen",
         [&](const std::string& v) {
             sizedScreen = true;
             // Only the headless screen has an upper limit, 8192 a side; --window has none.
             return ParseSize(v, o.screenWidth, o.screenHeight) && o.screenWidth <= 8192 &&
                    o.screenHeight <= 8192;
         }},
        // The address of the game's online services, kept in the settings
        // for later runs; "" goes offline. Only http(s) addresses.
        {"--service",
         [&](const std::string& v) {
             // An empty value is stored too: a set but empty address means offline, an unset one
             // that the option was not given.
             o.serviceUrl = v;
             return v.empty() || v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
         }},
        {"--fps",
         [&](const std::string& v) {
             return ParseNumber(v, o.fps) && o.fps >= 1 && o.fps <= 1000;
         }},
        {"--renderer",
         [&](const std::string& v) {
             if (v == "gpu")
                 o.renderer = Options::RendererKind::Gpu;
             else if (v == "software")
                 o.renderer = Options::RendererKind::Software;
             else
                 return false;
             return true;
         }},
        {"--today",
         [&](const std::string& v) {
             o.today = CalendarDay::Parse(v);
             return o.today.has_value();
         }},
        // The seed of the run's chance (wheel shuffles, compliments, ids):
        // a whole number 0..2^64-1.
        {"--seed",
         [&](const std::string& v) {
             uint64_t n = 0;
             // n is unsigned, so "-1" fails, as does 18446744073709551616, one past the largest
             // value.
             if (!ParseNumber(v, n)) return false;
             o.seed = n;
             return true;
         }},
        {"--lang",
         [&](const std::string& v) {
             if (v != "en" && v != "zh") return false;
             o.lang = v;
             return true;
         }},
        {"--screenshot-width",
         [&](const std::string& v) {
             // The lowest width taken is 90, so the default 0 (as wide as the screen) cannot be
             // typed.
             return ParseNumber(v, o.screenshotWidth) && o.screenshotWidth >= 90 &&
                    o.screenshotWidth <= 4320;
         }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--tv") {
            o.tv = true;
        } else if (a == "--redraw-all") {
            o.redrawAll = true;
        } else if (a == "--verify-frames") {
            o.verifyFrames = true;
        } else if (a == "--help" || a == "-h") {
            // Help does not stop the loop: a bad argument after it is still an error.
            o.help = true;
        } else if (auto it = valued.find(a); it != valued.end()) {
            if (i + 1 >= args.size()) {
                r.error = "missing value for " + a;
                return r;
            }
            // The next argument is the value whatever it looks like, so "--data-dir --tv" names a
            // folder called --tv. Advancing i keeps the loop from reading the value as an option.
            const std::string& v = args[++i];
            if (!it->second(v)) {
                r.error = "bad value for " + a + ": \"" + v + "\"";
                return r;
            }
        } else {
            r.error = "unknown argument: " + a;
            return r;
        }
    }
    // A TV box's screen is landscape: 16:9 unless told otherwise.
    if (o.tv && !sizedScreen) {
        o.screenWidth = 1920;
        o.screenHeight = 1080;
    }
    // Each size is judged by itself: --tv with --window 800x600 keeps that window and still gets
    // the 1920x1080 screen.
    if (o.tv && !sizedWindow) {
        o.windowWidth = 960;
        o.windowHeight = 540;
    }
    return r;
}

// The text is written by hand, so an option added to the parser or a default changed in Options
// has to be changed here as well. The legacy folder is worked out from the environment at each
// call. DATA_ORG is wrapped in std::string because two plain character pointers cannot be added.
std::string Usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless             draw offscreen, no window\n"
           "  --data-dir DIR         where progress and settings live (default: the\n"
           "                         platform's data folder, here\n"
           "                         $XDG_DATA_HOME/" +
           std::string(DATA_ORG) + "/" + DATA_APP + "; data in " + LegacyDataDir() +
           "\n"
           "                         is moved there once)\n"
           "  --assets PATH          the game's assets: a folder or a zip archive\n"
           "                         (default: the build's; build/game.zip is its archive)\n"
           "  --ca-bundle FILE       PEM certificates TLS peers are checked against\n"
           "                         (default: the assets' certs/ca-bundle.pem, else the\n"
           "                         system's)\n"
           "  --frames N             run N frames, then quit\n"
           "  --seconds S            run S seconds of game time, then quit\n"
           "  --script FILE          scripted input, one command a line:\n"
           "                           tap X Y\n"
           "                           drag X1 Y1 X2 Y2 ... [SECONDS]\n"
           "                           wait SECONDS\n"
           "                           key up|down|left|right|ok|back|enter|\n"
           "                               backspace|escape|space|start|a..z\n"
           "                           type WORD   (its letters, then enter)\n"
           "                           screenshot NAME\n"
           "                           today YYYY-MM-DD   (the game clock's day)\n"
           "                           word WORD          (submits WORD like a swipe)\n"
           "                           solve              (finds every open answer)\n"
           "                         (coordinates in the screens' 1080x1920 reference\n"
           "                         layout, at any screen size)\n"
           "  --screenshot-dir DIR   where screenshots are written\n"
           "  --screenshot-width W   screenshot width in pixels (default: the screen's;\n"
           "                         the height keeps the screen's shape)\n"
           "  --screen WxH           headless screen size in pixels (default 1080x1920)\n"
           "  --window WxH           initial window size (default 540x960; resizable)\n"
           "  --service URL          address of the online services (the reference\n"
           "                         service: http://127.0.0.1:PORT), kept for later\n"
           "                         runs; \"\" plays offline\n"
           "  --fps N                window frame rate cap (default 60; vsync or a sleep\n"
           "                         to each frame's deadline, never a busy loop)\n"
           "  --renderer gpu|software  how the window draws (default gpu: SDL_Renderer\n"
           "                         textures and geometry); headless runs draw in software\n"
           "  --redraw-all           paint every frame whole, even when nothing changed\n"
           "  --verify-frames        also paint every frame whole offscreen and compare it\n"
           "                         with the partly repainted one; a difference fails the run\n"
           "  --today YYYY-MM-DD     the calendar day of the game's clock (daily puzzle)\n"
           "  --seed N               the seed of every random choice (shuffles, compliments,\n"
           "                         ids): the same seed and script give the same pictures\n"
           "                         (default: a fresh seed each run)\n"
           "  --lang en|zh           the language of the texts for this run (default: the\n"
           "                         one picked in the settings, else the device's)\n"
           "  --tv                   the TV build: web pages as QR codes, focus shown\n"
           "                         from the start, a 1920x1080 screen (960x540 window)\n"
           "  --help                 this text\n";
}

// A variable that is set but empty counts as unset. With neither set the result is
// ./.local/share/wordconnect, which depends on the current directory.
std::string LegacyDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/wordconnect";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/wordconnect";
}

}  // namespace app
