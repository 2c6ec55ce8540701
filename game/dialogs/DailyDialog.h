#pragma once
// The daily puzzle's page: the month's calendar with the solved days
// marked and today ringed, the streak and the best streak, what today's
// win pays, and Play (Play again once today is solved), which opens the
// day's puzzle on the play screen. The back key closes it.

#include <vector>

#include "services/dialogs/Dialog.h"

namespace engine {
class Shape;
}

class DailyDialog : public Dialog {
public:
    static constexpr int kCells = 42;  // six weeks of seven days
    static constexpr int kPlayScreen = 3;

    struct DayCell {
        engine::Node* node = nullptr;
        engine::Shape* face = nullptr;
        engine::Shape* ring = nullptr;
        engine::Text* number = nullptr;
    };
    std::vector<DayCell> cells;
    engine::Text* monthText = nullptr;
    engine::Text* streakText = nullptr;
    engine::Text* statusText = nullptr;
    engine::Text* playLabel = nullptr;

    DailyDialog() { enableEscape = true; }

    void Start() override;
    // Fills the calendar and texts for the game clock's day.
    void Refresh();
    void PlayClick();
};
