/*
 * Turns script text into a list of commands and plays that list into the engine's input.
 * ParseScript splits each line into words, checks them and appends commands; the first bad line
 * empties the list, so no part of a faulty script is played. BeforeFrame is a state machine over
 * index_: it keeps waits, taps and drags in member state between frames and steps on when a
 * command is done. Points stay in script coordinates until At maps them as a pointer event is
 * queued.
 */
#include "app/Script.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "engine/Input.h"
#include "engine/CalendarDay.h"
#include "json/NumberText.h"

namespace app {
namespace {

using engine::PointerPhase;
using engine::Vec2;

constexpr double kDefaultDragSeconds = 0.3;

// A finite decimal number; NaN and infinities are refused.
bool ToNumber(const std::string& s, double& out) {
    using VelaPlugin::Data::Json::NumberText;
    return NumberText::ParseDouble(s, out) == NumberText::FloatResult::Ok;
}

// Coordinates become floats; a value beyond the float range has no point.
bool FitsFloat(double v) {
    // Checked before the casts to float, since converting a double outside float's range is
    // undefined behaviour in C++.
    return std::fabs(v) <= std::numeric_limits<float>::max();
}

bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// Position along the polyline at fraction t of its length.
Vec2 AlongPath(const std::vector<Vec2>& pts, double t) {
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        total += engine::Distance(pts[i - 1], pts[i]);
    if (total <= 0) return pts.back();
    double want = t * total;
    // Walks the segments, taking each one's length off what is left: on (0,0) (100,0) (100,300)
    // with t 0.5, want is 200, the first segment leaves 100, and the point lies 100/300 along the
    // second.
    for (size_t i = 1; i < pts.size(); ++i) {
        double seg = engine::Distance(pts[i - 1], pts[i]);
        if (want <= seg) return engine::Lerp(pts[i - 1], pts[i], seg > 0 ? float(want / seg) : 1.f);
        want -= seg;
    }
    return pts.back();
}

// The fractions of the polyline's length at which its inner corners lie.
std::vector<double> CornerFractions(const std::vector<Vec2>& pts) {
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        total += engine::Distance(pts[i - 1], pts[i]);
    std::vector<double> out;
    double run = 0;
    // The first and last points are not corners, so out[i] belongs to pts[i + 1]; (0,0) (100,0)
    // (100,300) gives the single fraction 0.25. On a path without length each corner gets 1 and so
    // comes up only when the drag ends.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        run += engine::Distance(pts[i - 1], pts[i]);
        out.push_back(total > 0 ? run / total : 1);
    }
    return out;
}

bool KeyNamed(const std::string& name, engine::KeyEvent& out) {
    using engine::Key;
    static const std::pair<const char*, Key> kNames[] = {
        {"up", Key::Up},         {"down", Key::Down},
        {"left", Key::Left},     {"right", Key::Right},
        {"ok", Key::Ok},         {"back", Key::Back},
        {"enter", Key::Enter},   {"backspace", Key::Backspace},
        {"escape", Key::Escape}, {"space", Key::Space},
        {"start", Key::Start},
    };
    for (auto& [n, k] : kNames)
        if (name == n) {
            out = {k};
            return true;
        }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        out = {Key::Letter, name[0]};
        return true;
    }
    return false;
}

}  // namespace

ScriptParse ParseScript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const std::string& why) {
            out.error = "line " + std::to_string(number) + ": " + line + ": " + why;
            out.commands.clear();
            return out;
        };
        ScriptCommand c;
        c.line = number;
        std::vector<double> nums;
        // Every argument is tried as a number whatever the command; a word such as a key name
        // clears the flag, which only tap, drag and wait look at.
        bool numeric = true;
        for (size_t i = 1; i < w.size(); ++i) {
            double v = 0;
            if (!ToNumber(w[i], v)) numeric = false;
            nums.push_back(v);
        }
        // Reads nums without a bounds check, so callers test the number of arguments first.
        auto points = [&](size_t count) {
            for (size_t i = 0; i < count; ++i)
                if (!FitsFloat(nums[i])) return false;
            return true;
        };
        const std::string& cmd = w[0];
        if (cmd == "tap") {
            if (!numeric || nums.size() != 2 || !points(2)) return fail("expected: tap X Y");
            c.kind = ScriptCommand::Kind::Tap;
            c.points = {{float(nums[0]), float(nums[1])}};
        } else if (cmd == "drag") {
            if (!numeric || nums.size() < 4)
                return fail("expected: drag X1 Y1 X2 Y2 ... [SECONDS]");
            c.kind = ScriptCommand::Kind::Drag;
            c.seconds = kDefaultDragSeconds;
            // Coordinates come in pairs, so an odd count means the last number is the duration:
            // drag 0 0 100 0 0.5 takes half a second. At least four numbers were required above,
            // so two points remain after the pop.
            if (nums.size() % 2 == 1) {
                c.seconds = nums.back();
                nums.pop_back();
                if (c.seconds < 0) return fail("the duration must not be negative");
            }
            if (!points(nums.size())) return fail("expected: drag X1 Y1 X2 Y2 ... [SECONDS]");
            for (size_t i = 0; i < nums.size(); i += 2)
                c.points.push_back({float(nums[i]), float(nums[i + 1])});
        } else if (cmd == "wait") {
            if (!numeric || nums.size() != 1 || nums[0] < 0) return fail("expected: wait SECONDS");
            c.kind = ScriptCommand::Kind::Wait;
            c.seconds = nums[0];
        } else if (cmd == "key") {
            const char* usage =
                "expected: key up|down|left|right|ok|back|enter|backspace|escape|space|start|a..z";
            if (w.size() != 2) return fail(usage);
            c.kind = ScriptCommand::Kind::Key;
            if (!KeyNamed(w[1], c.key)) return fail(usage);
        } else if (cmd == "type") {
            if (w.size() != 2) return fail("expected: type WORD (letters a..z)");
            // isalpha depends on the locale and needs an unsigned char value; the test of the high
            // bit keeps the letters to ASCII.
            for (char ch : w[1])
                if (!std::isalpha(static_cast<unsigned char>(ch)) || (ch & 0x80))
                    return fail("expected: type WORD (letters a..z)");
            c.kind = ScriptCommand::Kind::Key;
            // Each letter is pushed here and the closing Enter by the shared push at the end of
            // the loop: type Cat becomes c, a, t, Enter, all with this line's number.
            for (char ch : w[1]) {
                c.key = {engine::Key::Letter, char(std::tolower(static_cast<unsigned char>(ch)))};
                out.commands.push_back(c);
            }
            c.key = {engine::Key::Enter};
        } else if (cmd == "app") {
            if (w.size() != 2 || (w[1] != "background" && w[1] != "foreground" &&
                                  w[1] != "terminate" && w[1] != "lowmemory"))
                return fail("expected: app background|foreground|terminate|lowmemory");
            c.kind = ScriptCommand::Kind::App;
            c.name = w[1];
        } else if (cmd == "screenshot") {
            if (w.size() != 2 || !PlainFileName(w[1]))
                return fail("expected: screenshot NAME (a plain file name)");
            c.kind = ScriptCommand::Kind::Screenshot;
            c.name = w[1];
            // size() - 4 would wrap on a shorter name and make substr throw, so the length is
            // tested first.
            if (c.name.size() < 4 || c.name.substr(c.name.size() - 4) != ".png") c.name += ".png";
        } else if (cmd == "today") {
            std::optional<int> day = w.size() == 2 ? CalendarDay::Parse(w[1]) : std::nullopt;
            if (!day) return fail("expected: today YYYY-MM-DD");
            c.kind = ScriptCommand::Kind::Today;
            c.day = *day;
        } else if (cmd == "word") {
            if (w.size() != 2) return fail("expected: word WORD");
            c.kind = ScriptCommand::Kind::Word;
            c.name = w[1];
        } else if (cmd == "solve") {
            if (w.size() != 1) return fail("expected: solve");
            c.kind = ScriptCommand::Kind::Solve;
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

engine::Vec2 ScriptPlayer::At(engine::Vec2 p) const {
    return mapPoint ? mapPoint(p) : p;
}

void ScriptPlayer::BeforeFrame(engine::Input& input, double dt) {
    // A continue goes on to the next command within the same frame, as a screenshot and a date
    // change do; a return ends this frame's input.
    while (index_ < commands_.size()) {
        const ScriptCommand& c = commands_[index_];
        switch (c.kind) {
            case ScriptCommand::Kind::Screenshot:
                if (screenshot_) screenshot_(c.name);
                ++index_;
                continue;
            case ScriptCommand::Kind::Wait:
                // Zero or less means this wait has not started, so its length is loaded now. The
                // current frame already counts: wait 0.05 with frames of 0.02 leaves 0.03, 0.01,
                // then less than zero, so it takes three frames.
                if (waitLeft_ <= 0) waitLeft_ = c.seconds;
                waitLeft_ -= dt;
                // The tolerance absorbs rounding from repeated subtraction, which could otherwise
                // cost one more frame. The reset to 0 lets the next wait load its own length.
                if (waitLeft_ <= 1e-9) {
                    waitLeft_ = 0;
                    ++index_;
                }
                return;
            case ScriptCommand::Kind::Tap:
                // Down and up are queued in separate calls, one frame apart, and index_ moves only
                // after the up.
                if (!tapUpPending_) {
                    input.QueuePointer(PointerPhase::Down, At(c.points[0]));
                    tapUpPending_ = true;
                } else {
                    input.QueuePointer(PointerPhase::Up, At(c.points[0]));
                    tapUpPending_ = false;
                    ++index_;
                }
                return;
            case ScriptCommand::Kind::Key:
                input.QueueKey(c.key.key, c.key.letter);
                ++index_;
                return;
            case ScriptCommand::Kind::App:
                if (appEvent) appEvent(c.name);
                ++index_;
                return;
            case ScriptCommand::Kind::Today:
                if (setToday) setToday(c.day);
                ++index_;
                continue;
            case ScriptCommand::Kind::Word:
                if (submitWord) submitWord(c.name);
                ++index_;
                return;
            case ScriptCommand::Kind::Solve:
                if (solve) solve();
                ++index_;
                return;
            case ScriptCommand::Kind::Drag: {
                // The press takes a frame of its own and no drag time: a 0.3 second drag at 0.1 a
                // frame lasts four frames, the press and then t at 1/3, 2/3 and 1.
                if (!inDrag_) {
                    input.QueuePointer(PointerPhase::Down, At(c.points[0]));
                    inDrag_ = true;
                    dragElapsed_ = 0;
                    cornersPassed_ = 0;
                    return;
                }
                dragElapsed_ += dt;
                // A drag of zero seconds is done on the first frame after its press, so the
                // division below is not reached with a zero.
                const bool done = dragElapsed_ + 1e-9 >= c.seconds;
                const double t = done ? 1.0 : dragElapsed_ / c.seconds;
                // Like a finger's samples, the corners the drag went round
                // since the last frame come first, then where it is now.
                const std::vector<double> corners = CornerFractions(c.points);
                // Fraction k belongs to point k + 1, as the start is not a corner. cornersPassed_
                // lasts across frames, so each corner is sent once per drag.
                while (cornersPassed_ < corners.size() && corners[cornersPassed_] <= t) {
                    input.QueuePointer(PointerPhase::Move, At(c.points[cornersPassed_ + 1]));
                    ++cornersPassed_;
                }
                if (done) {
                    // Ends on the exact last point rather than an interpolated one, with the move
                    // queued first so that the release happens there.
                    input.QueuePointer(PointerPhase::Move, At(c.points.back()));
                    input.QueuePointer(PointerPhase::Up, At(c.points.back()));
                    inDrag_ = false;
                    ++index_;
                } else {
                    input.QueuePointer(PointerPhase::Move, At(AlongPath(c.points, t)));
                }
                return;
            }
        }
    }
}

}  // namespace app
