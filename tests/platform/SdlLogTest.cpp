// The engine log through SDL_Log: every level keeps its priority in SDL's
// application category, and uninstalling brings stderr back.
#include "platform/sdl/SdlLog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

// Swaps SDL's log output function for Capture, which appends each message to a local vector, then
// logs one line per level between Install and Uninstall and checks category, priority and text in
// order.
struct Line {
    int category;
    SDL_LogPriority priority;
    std::string text;
};

void Capture(void* lines, int category, SDL_LogPriority priority, const char* message) {
    static_cast<std::vector<Line>*>(lines)->push_back({category, priority, message});
}

TEST(SdlLogTest, LinesReachSdlWithTheirPriorities) {
    std::vector<Line> lines;
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    // Kept so the old function can be put back at the end; otherwise SDL would go on holding a
    // pointer to the local vector after the test returns.
    SDL_LogGetOutputFunction(&previous, &previousData);
    SDL_LogSetOutputFunction(&Capture, &lines);
    platform::SdlLog::Install();
    engine::Log::Info("info line");
    engine::Log::Warning("warning line");
    engine::Log::Error("error line");
    platform::SdlLog::Uninstall();
    // Logged while Capture is still in place: if this line went to SDL after Uninstall, the size
    // check below would see four entries.
    engine::Log::Info("back on stderr");
    SDL_LogSetOutputFunction(previous, previousData);

    ASSERT_EQ(lines.size(), 3u);
    const SDL_LogPriority want[] = {SDL_LOG_PRIORITY_INFO, SDL_LOG_PRIORITY_WARN,
                                    SDL_LOG_PRIORITY_ERROR};
    const char* text[] = {"info line", "warning line", "error line"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].category, SDL_LOG_CATEGORY_APPLICATION);
        EXPECT_EQ(lines[i].priority, want[i]);
        EXPECT_EQ(lines[i].text, text[i]);
    }
}

}  // namespace
