/*
 * Runs the word board. Load makes a Puzzle and one line per answer; submitted words and hints are
 * then judged by that Puzzle, and the lines draw the result. A found answer and a paid hint both
 * lead to CheckGameComplete, which saves progress and, once the Puzzle is complete, clears it and
 * reports the win. Progress belongs to the daily puzzle while one is played, and otherwise to the
 * normal level store, which is used only on the last level. The lines keep a pointer to the puzzle
 * member, so it is assigned before they are made.
 */
#include "game/board/WordRegion.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Shape.h"
#include "game/board/BoardGeometry.h"
#include "game/board/Compliment.h"
#include "game/board/LineWord.h"
#include "game/daily/DailyPuzzle.h"
#include "game/dialogs/DefinitionDialog.h"
#include "game/level/ConfigController.h"
#include "game/level/Const.h"
#include "game/puzzle/Letters.h"
#include "game/play/ExtraWord.h"
#include "game/play/GameSounds.h"
#include "game/play/MainController.h"
#include "game/play/PlayMessage.h"
#include "game/scene/SceneTemplates.h"
#include "game/stats/GameStats.h"
#include "game/wheel/TextPreview.h"
#include "services/dialogs/DialogController.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "services/utils/Timer.h"

void WordRegion::Awake() {
    instance = this;
}

void WordRegion::OnDestroy() {
    // Cleared only if it still points here, so a region that has since taken over the slot keeps
    // it.
    if (instance == this) instance = nullptr;
}

// Lines are appended, so this expects a region that has none yet. A level without answers or a
// missing line template is logged and leaves the board without lines.
void WordRegion::Load(const GameLevel& level) {
    gameLevel = level;
    std::vector<std::string> answers = level.AnswerList();
    validWords = level.ValidWordList();
    if (answers.empty()) {
        engine::Log::Error("WordRegion: a level needs at least one answer");
        return;
    }
    SceneTemplates* templates = SceneTemplates::instance;
    if (!templates || !templates->lineWord) {
        engine::Log::Error("WordRegion: no line template");
        return;
    }

    // The rectangle is kept, so SetLinesPosition places the lines in the same area the cell size
    // was computed for.
    rt = node()->Rect();
    std::vector<int> lengths;
    for (const auto& a : answers)
        lengths.push_back(static_cast<int>(Letters::Count(a)));
    BoardGeometry g = BoardGeometry::Compute(lengths, {rt.w, rt.h});
    numWords = g.numWords;
    numCol = g.numCol;
    numRow = g.numRow;
    cellSize = g.cellSize;
    startFirstColX = g.startFirstColX;
    hasLongLine = g.hasLongLine;

    const bool rtl = ConfigController::Config().isWordRightToLeft;
    puzzle = Puzzle(level.WheelLetters(), answers, validWords, rtl,
                    ExtraWord::Saved(GameState::currentWorld, GameState::currentSubWorld,
                                     GameState::currentLevel));

    std::vector<std::string> progress = GetLevelProgress();
    bool restore = false;
    if (!progress.empty()) {
        // Saved progress that does not fit these answers is deleted rather than applied to the
        // wrong cells, and the lines start without it.
        restore = puzzle.Fits(progress);
        if (!restore) ClearLevelProgress();
    }

    for (size_t i = 0; i < answers.size(); ++i) {
        LineWord* line = templates->lineWord(node());
        engine::Node* n = line->node();
        n->SetLocalScale({1, 1, 1});
        n->SetAnchors({0, 0}, {0, 0});
        n->SetPivot({0, 0});
        n->SetAnchoredPosition({0, 0});
        // The order matters: SetLineWidth and Build read answer and cellSize, while SetProgress
        // needs puzzle, index and the cells that Build creates.
        line->answer = puzzle.Lines()[i].answer;
        line->puzzle = &puzzle;
        line->index = static_cast<int>(i);
        line->cellSize = cellSize;
        line->SetLineWidth();
        line->Build(rtl);
        if (restore) line->SetProgress(progress[i]);
        MakeTappable(line);
        lines.push_back(line);
    }
    // Comes last because a column's place depends on the widths of lines in the columns before it.
    SetLinesPosition();
}

void WordRegion::MakeTappable(LineWord* line) {
    // An invisible face over the line takes the press; a found line then
    // shows its word's definition.
    auto* face = line->node()->AddComponent<engine::Shape>();
    // Alpha 0 hides the face, while raycastTarget still lets it receive the press.
    face->color = {1, 1, 1, 0};
    face->raycastTarget = true;
    auto* button = line->node()->AddComponent<engine::Button>();
    button->AddOnClick([line] {
        // Tested at press time, so the same button does nothing until the word is found.
        if (!line->isShown) return;
        DialogController* dialogs = DialogController::instance;
        if (dialogs && dialogs->IsDialogShowing()) return;
        DefinitionDialog::Open(line->answer, DialogShow::REPLACE_CURRENT);
    });
}

void WordRegion::SetLinesPosition() {
    // Rebuilt from the values Load stored, without computing the grid again.
    BoardGeometry g;
    g.numWords = numWords;
    g.numCol = numCol;
    g.numRow = numRow;
    g.cellSize = cellSize;
    g.startFirstColX = startFirstColX;
    g.hasLongLine = hasLongLine;
    std::vector<float> widths;
    for (LineWord* l : lines)
        widths.push_back(l->lineWidth);
    auto positions = g.LinePositions(widths, {rt.w, rt.h});
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->node()->SetAnchoredPosition(positions[i]);
}

void WordRegion::SubmitLetters(const std::vector<std::string>& joined) {
    CheckAnswer(puzzle.Spell(joined));
}

// Shows the Puzzle's verdict on a word through the preview colour, sound and lines. Each case ends
// in a break, so the preview fades out whatever the verdict.
void WordRegion::CheckAnswer(const std::string& word) {
    const Puzzle::Judgement verdict = puzzle.Submit(word);
    switch (verdict.verdict) {
        case Puzzle::Verdict::Answer: {
            if (verdict.line < 0 || static_cast<size_t>(verdict.line) >= lines.size()) break;
            LineWord* line = lines[static_cast<size_t>(verdict.line)];
            if (textPreview) textPreview->SetAnswerColor();
            // Has to precede CheckGameComplete: it marks the line found in the Puzzle, and the
            // save and the completion test both read that state.
            line->ShowAnswer();
            GameStats::AddWordFound();
            CheckGameComplete();
            // This is the last line in answer order, not the last one left to find.
            if (line == lines.back() && compliment) compliment->ShowRandom();
            GameSounds::Play("Match", 1);
            break;
        }
        case Puzzle::Verdict::AlreadyFound:
            if (textPreview) textPreview->SetExistColor();
            Refuse();
            break;
        case Puzzle::Verdict::Bonus:
        case Puzzle::Verdict::BonusAgain:
            // Without the collector a bonus word shows nothing.
            if (ExtraWord::instance) {
                // A repeated bonus word still reaches the collector, flagged as not new, and is
                // then refused like a wrong word.
                const bool isNew = verdict.verdict == Puzzle::Verdict::Bonus;
                ExtraWord::instance->Collect(word, isNew);
                if (isNew)
                    GameSounds::Play("Bonus", 1);
                else
                    Refuse();
            }
            break;
        case Puzzle::Verdict::Wrong:
            if (textPreview) textPreview->SetWrongColor();
            Refuse();
            break;
        case Puzzle::Verdict::Empty:
            // An empty word gets the wrong colour but neither the shake nor the sound.
            if (textPreview) textPreview->SetWrongColor();
            break;
    }
    if (textPreview) textPreview->FadeOut();
}

void WordRegion::Refuse() {
    if (textPreview) textPreview->Shake();
    GameSounds::Play("Wrong", 1);
}

void WordRegion::CheckGameComplete() {
    // Saves first, so a board that is not finished keeps its newest letters. A finished one is
    // cleared before OnComplete, as ClearLevelProgress picks the store by what is being played at
    // that moment.
    SaveLevelProgress();
    if (lines.empty() || !puzzle.Complete()) return;
    ClearLevelProgress();
    if (MainController::instance) MainController::instance->OnComplete();
    // Praise for finishing needs at least six lines.
    if (lines.size() > 5 && compliment) compliment->ShowRandom();
}

void WordRegion::SaveLevelProgress() {
    const bool daily = DailyPuzzle::IsPlaying();
    // A normal level other than the last is not saved, and an empty board never overwrites stored
    // progress.
    if ((!daily && !Prefs::IsLastLevel()) || lines.empty()) return;
    std::vector<std::string> progress = puzzle.Progress();
    if (daily)
        DailyPuzzle::SaveProgress(DailyPuzzle::PlayingDay(), progress);
    else
        Prefs::levelProgress(progress);
}

// Chooses the store by the same tests as SaveLevelProgress. An empty result means there is nothing
// to restore.
std::vector<std::string> WordRegion::GetLevelProgress() const {
    if (DailyPuzzle::IsPlaying()) return DailyPuzzle::Progress(DailyPuzzle::PlayingDay());
    if (!Prefs::IsLastLevel()) return {};
    return Prefs::levelProgress();
}

bool WordRegion::CheckLevelProgress(const std::vector<std::string>& progress,
                                    const std::vector<std::string>& answers) {
    return Puzzle::Fits(progress, answers);
}

void WordRegion::ClearLevelProgress() {
    if (DailyPuzzle::IsPlaying())
        DailyPuzzle::ClearProgress();
    else if (Prefs::IsLastLevel())
        CPrefs::DeleteKey(Prefs::KEY_LEVEL_PROGRESS);
}

// Applies stored progress to the lines on screen. It can only add letters, because SetProgress
// leaves a cell as it is for any character but "1".
void WordRegion::UpdateBoard() {
    std::vector<std::string> progress = GetLevelProgress();
    if (progress.empty()) return;
    // Only an array that fits the lines can be applied entry by entry.
    if (progress.size() != lines.size()) return;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->SetProgress(progress[i]);
}

void WordRegion::OnApplicationPause(bool paused) {
    if (!paused) Timer::Schedule(this, kResumeRefreshDelay, [this] { UpdateBoard(); });
}

void WordRegion::HintClick() {
    // A balance equal to the cost is enough for a hint.
    if (CurrencyController::GetBalance() < Const::HINT_COST) {
        // Say why before the shop covers the screen; a second press while
        // the tip shows opens nothing more.
        if (!shopPending_) {
            shopPending_ = true;
            if (PlayMessage::instance) PlayMessage::instance->Show(kNotEnoughStars);
            Timer::Schedule(this, kShopDelay, [this] {
                // Reset before the early return below; otherwise later presses could not bring up
                // the tip or the shop again.
                shopPending_ = false;
                // A level finished meanwhile keeps its win dialog.
                if (MainController::instance && MainController::instance->isGameComplete) return;
                if (DialogController::instance)
                    DialogController::instance->ShowDialog(DialogType::Shop,
                                                           DialogShow::REPLACE_CURRENT);
            });
        }
    } else {
        // The cast to size_t turns a negative line into a huge number, so the one comparison
        // rejects it along with lines past the end.
        const std::optional<Puzzle::CellRef> target = puzzle.HintTarget();
        // A hint is paid only when it has a cell to reveal.
        if (target && target->cell >= 0 && static_cast<size_t>(target->line) < lines.size()) {
            // The cell is revealed before CheckGameComplete runs, so the save includes it and a
            // hint that fills the last cell finishes the level.
            lines[static_cast<size_t>(target->line)]->ShowHint();
            CurrencyController::DebitBalance(Const::HINT_COST);
            GameStats::AddHintUsed();
            CheckGameComplete();
            Prefs::AddToNumHint(GameState::currentWorld, GameState::currentSubWorld,
                                GameState::currentLevel);
        }
    }
    // Plays on each press, also when the balance is too low or no cell is left to reveal.
    GameSounds::Play("Hint", 1);
}
