// Fuzz target for the headless script parser, and the player over what it
// accepts.
//
// Any text either parses to commands or is refused with "line N: ..." and no
// commands. Accepted commands are well formed: taps have one point, drags at
// least two, durations are finite and not negative, every coordinate is
// finite, screenshot names are plain and end in ".png". The player then runs
// them for a bounded number of frames; downs and ups alternate, and every
// pointer event it queues is at a finite position as long as the points are
// within 1e18 (a drag between points near the float limit interpolates over
// an infinite length).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"
#include "engine/Input.h"
#include "tests/fuzz/FuzzSupport.h"

using app::ScriptCommand;

namespace {

constexpr int kFrames = 240;
constexpr float kNear = 1e18f;

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_script", what);
}

bool Finite(engine::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void CheckCommand(const ScriptCommand& c) {
    for (engine::Vec2 p : c.points)
        if (!Finite(p)) Fail("a coordinate is not finite");
    if (!std::isfinite(c.seconds) || c.seconds < 0) Fail("a duration is not a finite length");
    switch (c.kind) {
        case ScriptCommand::Kind::Tap:
            if (c.points.size() != 1) Fail("a tap without exactly one point");
            break;
        case ScriptCommand::Kind::Drag:
            if (c.points.size() < 2) Fail("a drag with fewer than two points");
            break;
        case ScriptCommand::Kind::Screenshot:
            if (c.name.size() < 4 || c.name.compare(c.name.size() - 4, 4, ".png") != 0 ||
                c.name.find('/') != std::string::npos || c.name.find('\\') != std::string::npos ||
                c.name.find('\0') != std::string::npos)
                Fail("a screenshot name that is not a plain .png name");
            break;
        case ScriptCommand::Kind::App:
            if (c.name != "background" && c.name != "foreground" && c.name != "terminate" &&
                c.name != "lowmemory")
                Fail("an app command with an unknown event");
            break;
        case ScriptCommand::Kind::Today:
            if (c.day < 0) Fail("a day before 1970-01-01");
            break;
        case ScriptCommand::Kind::Word:
            if (c.name.empty()) Fail("a word command without a word");
            break;
        case ScriptCommand::Kind::Key:
            if (c.key.key == engine::Key::Letter && (c.key.letter < 'a' || c.key.letter > 'z'))
                Fail("a letter key outside a..z");
            break;
        case ScriptCommand::Kind::Wait:
        case ScriptCommand::Kind::Solve: break;
    }
}

void Play(std::vector<ScriptCommand> commands) {
    bool near = true;
    for (const ScriptCommand& c : commands)
        for (engine::Vec2 p : c.points)
            near = near && std::fabs(p.x) <= kNear && std::fabs(p.y) <= kNear;
    engine::Input input;
    app::ScriptPlayer player(std::move(commands), [](const std::string&) {});
    bool down = false;
    for (int frame = 0; frame < kFrames && !player.finished(); ++frame) {
        player.BeforeFrame(input, 1.0 / 60.0);
        input.BeginFrame();
        for (const engine::PointerEvent& e : input.Events()) {
            if (near && !Finite(e.position)) Fail("a pointer event at no finite position");
            if (e.phase == engine::PointerPhase::Down) {
                if (down) Fail("a second press before a release");
                down = true;
            } else if (e.phase == engine::PointerPhase::Up) {
                if (!down) Fail("a release without a press");
                down = false;
            } else if (!down) {
                Fail("a move without a press");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const app::ScriptParse parse = app::ParseScript(std::string(fuzz_support::AsText(data, size)));
    if (!parse.error.empty()) {
        if (!parse.commands.empty()) Fail("a refused script kept commands");
        if (parse.error.rfind("line ", 0) != 0) Fail("a refusal without its line number");
        return 0;
    }
    for (const ScriptCommand& c : parse.commands)
        CheckCommand(c);
    Play(parse.commands);
    return 0;
}
