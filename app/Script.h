#pragma once
// Scripted input for headless runs and demos. A script is parsed completely
// before anything runs; a bad line is reported with its number and text.
// Commands (coordinates in the 1080x1920 reference layout of the screens: x
// to the right, y up from the bottom edge; the player's mapPoint takes them
// to the screen, so one script serves every screen size):
//   tap X Y
//   drag X1 Y1 X2 Y2 ... [SECONDS]   (default 0.3 s)
//   wait SECONDS
//   key KEY        (up, down, left, right, ok, back, enter, backspace,
//                   escape, space, start, or a letter a..z)
//   type WORD       (the letters a..z of WORD, one key a frame, then enter)
//   app background|foreground|terminate|lowmemory
//                                    (the system's app event, as a phone
//                                    sends it: the program posts it to its
//                                    event loop)
//   screenshot NAME                  (a plain file name; ".png" is added)
//   today YYYY-MM-DD                 (moves the game clock to that day)
//   word WORD                        (submits WORD as a released swipe would)
//   solve                            (submits every open answer of the board)
// Numbers are finite decimals, coordinates within the float range. Blank
// lines and lines starting with '#' are ignored.

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace app {

struct ScriptCommand {
    enum class Kind { Tap, Drag, Wait, Key, Screenshot, App, Today, Word, Solve };
    Kind kind;
    std::vector<engine::Vec2> points;
    int day = 0;  // Today: days since 1970-01-01
    double seconds = 0;
    std::string name;
    engine::KeyEvent key{engine::Key::Back};
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: TEXT: why"
};

ScriptParse ParseScript(const std::string& text);

// Plays commands into the engine's input, one frame at a time. A drag moves
// along its path at an even speed: each frame gets a sample at every corner
// of the path passed since the previous frame, then one where the drag is
// now, so a fast drag still reports every point it was given.
class ScriptPlayer {
public:
    using ScreenshotFn = std::function<void(const std::string& name)>;
    // The hooks of "today", "word" and "solve" (none: the command does
    // nothing).
    std::function<void(int day)> setToday;
    std::function<void(const std::string& word)> submitWord;
    std::function<void()> solve;

    ScriptPlayer(std::vector<ScriptCommand> commands, ScreenshotFn screenshot)
        : commands_(std::move(commands)), screenshot_(std::move(screenshot)) {}

    // Called before each frame with the frame's length; queues this frame's
    // input. Every command but a screenshot takes at least one frame; a
    // screenshot is taken at once (through the callback) and shows the state
    // the script has reached.
    void BeforeFrame(engine::Input& input, double dt);
    bool finished() const { return index_ >= commands_.size() && !inDrag_; }

    // Maps a script point to the engine's screen space when the pointer
    // event is queued (none: the point as it is).
    std::function<engine::Vec2(engine::Vec2)> mapPoint;
    // Posts an app command's event ("background", "foreground",
    // "terminate", "lowmemory"); none: the command only takes its frame.
    std::function<void(const std::string&)> appEvent;

private:
    engine::Vec2 At(engine::Vec2 p) const;

    std::vector<ScriptCommand> commands_;
    ScreenshotFn screenshot_;
    size_t index_ = 0;
    double waitLeft_ = 0;
    bool tapUpPending_ = false;
    engine::Vec2 tapPoint_;
    // Drag in progress.
    bool inDrag_ = false;
    double dragElapsed_ = 0;
    size_t cornersPassed_ = 0;  // inner corners of the path already sampled
};

}  // namespace app
