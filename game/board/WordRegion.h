#pragma once
// The board: one line per answer, laid out to fit the board object's own
// rectangle (BoardGeometry). It holds the level's Puzzle, which every
// submitted word reaches through CheckAnswer (swipes, keys and scripts
// alike), and shows its verdicts; the lines draw its state. It saves the
// level's progress after every change while the level is the unlocked one
// ("level_progress": one "1"/"0" string per line), restores it when built,
// and detects completion. It also runs the hint button. In daily play the
// progress goes to the daily puzzle's own entry instead. A found line
// shows its word's definition when tapped.

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Math.h"
#include "game/level/GameLevel.h"
#include "game/puzzle/Puzzle.h"

class Compliment;
class LineWord;
class TextPreview;

class WordRegion : public engine::Behaviour {
public:
    // Seconds after a resume before the saved progress is applied again.
    static constexpr double kResumeRefreshDelay = 0.5;
    // A hint without enough stars first says so, then opens the shop.
    static constexpr const char* kNotEnoughStars = "Not enough stars";
    static constexpr double kShopDelay = 0.8;

    static constexpr engine::InstancePtr<WordRegion> instance{};

    TextPreview* textPreview = nullptr;
    Compliment* compliment = nullptr;
    std::vector<LineWord*> lines;
    std::vector<std::string> validWords;
    GameLevel gameLevel;
    // The rules and state of the level on the board (made by Load).
    Puzzle puzzle;
    int numWords = 0;
    int numCol = 0;
    int numRow = 0;
    float cellSize = 0;
    float startFirstColX = 0;
    bool hasLongLine = false;
    engine::RectF rt;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Builds the lines for `level` (at least one answer) and restores saved
    // progress that matches it; progress that does not match is deleted.
    void Load(const GameLevel& level);
    void SetLinesPosition();

    // Judges a released word (upper case, possibly empty).
    void CheckAnswer(const std::string& word);
    // Judges the word that wheel letters joined in this order make.
    void SubmitLetters(const std::vector<std::string>& joined);
    // Saves progress and, when every line is found, completes the level.
    void CheckGameComplete();
    void SaveLevelProgress();
    std::vector<std::string> GetLevelProgress() const;
    // Same entry count as answers and, per entry, as many characters as
    // the answer has letters.
    static bool CheckLevelProgress(const std::vector<std::string>& progress,
                                   const std::vector<std::string>& answers);
    void ClearLevelProgress();
    // Applies the saved progress to the lines again.
    void UpdateBoard();
    // The hint button: 5 stars for one letter of the first open line, or,
    // when the stars are short, the tip kNotEnoughStars and kShopDelay
    // later the shop.
    void HintClick();

private:
    // A found line opens its word's definition when tapped.
    void MakeTappable(LineWord* line);
    // A rejected or repeated word: the preview shakes, the wrong sound plays.
    void Refuse();
    bool shopPending_ = false;
};
