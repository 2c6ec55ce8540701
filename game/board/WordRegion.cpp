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
#include "game/level/Letters.h"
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
    if (instance == this) instance = nullptr;
}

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

    std::vector<std::string> progress = GetLevelProgress();
    bool restore = false;
    if (!progress.empty()) {
        restore = CheckLevelProgress(progress, answers);
        if (!restore) ClearLevelProgress();
    }

    const bool rtl = ConfigController::Config().isWordRightToLeft;
    for (size_t i = 0; i < answers.size(); ++i) {
        LineWord* line = templates->lineWord(node());
        engine::Node* n = line->node();
        n->SetLocalScale({1, 1, 1});
        n->SetAnchors({0, 0}, {0, 0});
        n->SetPivot({0, 0});
        n->SetAnchoredPosition({0, 0});
        line->answer = Letters::Upper(answers[i]);
        line->cellSize = cellSize;
        line->SetLineWidth();
        line->Build(rtl);
        if (restore) line->SetProgress(progress[i]);
        MakeTappable(line);
        lines.push_back(line);
    }
    SetLinesPosition();
}

void WordRegion::MakeTappable(LineWord* line) {
    // An invisible face over the line takes the press; a found line then
    // shows its word's definition.
    auto* face = line->node()->AddComponent<engine::Shape>();
    face->color = {1, 1, 1, 0};
    face->raycastTarget = true;
    auto* button = line->node()->AddComponent<engine::Button>();
    button->AddOnClick([line] {
        if (!line->isShown) return;
        DialogController* dialogs = DialogController::instance;
        if (dialogs && dialogs->IsDialogShowing()) return;
        DefinitionDialog::Open(line->answer, DialogShow::REPLACE_CURRENT);
    });
}

void WordRegion::SetLinesPosition() {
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

void WordRegion::CheckAnswer(const std::string& word) {
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&word](LineWord* l) { return l->answer == word; });
    if (it != lines.end() && !(*it)->isShown) {
        LineWord* line = *it;
        if (textPreview) textPreview->SetAnswerColor();
        line->ShowAnswer();
        GameStats::AddWordFound();
        CheckGameComplete();
        if (line == lines.back() && compliment) compliment->ShowRandom();
        GameSounds::Play("Match", 1);
    } else if (it != lines.end()) {
        if (textPreview) textPreview->SetExistColor();
        Refuse();
    } else if (std::find(validWords.begin(), validWords.end(), Letters::Lower(word)) !=
               validWords.end()) {
        if (ExtraWord::instance) {
            const bool known = ExtraWord::instance->IsCollected(word);
            ExtraWord::instance->ProcessWorld(word);
            if (known)
                Refuse();
            else
                GameSounds::Play("Bonus", 1);
        }
    } else if (!word.empty()) {
        if (textPreview) textPreview->SetWrongColor();
        Refuse();
    } else if (textPreview) {
        textPreview->SetWrongColor();
    }
    if (textPreview) textPreview->FadeOut();
}

void WordRegion::Refuse() {
    if (textPreview) textPreview->Shake();
    GameSounds::Play("Wrong", 1);
}

void WordRegion::CheckGameComplete() {
    SaveLevelProgress();
    bool open = std::any_of(lines.begin(), lines.end(), [](LineWord* l) { return !l->isShown; });
    if (open || lines.empty()) return;
    ClearLevelProgress();
    if (MainController::instance) MainController::instance->OnComplete();
    if (lines.size() > 5 && compliment) compliment->ShowRandom();
}

void WordRegion::SaveLevelProgress() {
    const bool daily = DailyPuzzle::IsPlaying();
    if ((!daily && !Prefs::IsLastLevel()) || lines.empty()) return;
    std::vector<std::string> progress;
    for (LineWord* l : lines)
        progress.push_back(l->Progress());
    if (daily)
        DailyPuzzle::SaveProgress(DailyPuzzle::PlayingDay(), progress);
    else
        Prefs::levelProgress(progress);
}

std::vector<std::string> WordRegion::GetLevelProgress() const {
    if (DailyPuzzle::IsPlaying()) return DailyPuzzle::Progress(DailyPuzzle::PlayingDay());
    if (!Prefs::IsLastLevel()) return {};
    return Prefs::levelProgress();
}

bool WordRegion::CheckLevelProgress(const std::vector<std::string>& progress,
                                    const std::vector<std::string>& answers) {
    if (progress.size() != answers.size()) return false;
    for (size_t i = 0; i < answers.size(); ++i)
        if (progress[i].size() != Letters::Count(answers[i])) return false;
    return true;
}

void WordRegion::ClearLevelProgress() {
    if (DailyPuzzle::IsPlaying())
        DailyPuzzle::ClearProgress();
    else if (Prefs::IsLastLevel()) CPrefs::DeleteKey(Prefs::KEY_LEVEL_PROGRESS);
}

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
    if (CurrencyController::GetBalance() < Const::HINT_COST) {
        // Say why before the shop covers the screen; a second press while
        // the tip shows opens nothing more.
        if (!shopPending_) {
            shopPending_ = true;
            if (PlayMessage::instance) PlayMessage::instance->Show(kNotEnoughStars);
            Timer::Schedule(this, kShopDelay, [this] {
                shopPending_ = false;
                // A level finished meanwhile keeps its win dialog.
                if (MainController::instance && MainController::instance->isGameComplete) return;
                if (DialogController::instance)
                    DialogController::instance->ShowDialog(DialogType::Shop,
                                                           DialogShow::REPLACE_CURRENT);
            });
        }
    } else {
        auto it = std::find_if(lines.begin(), lines.end(), [](LineWord* l) { return !l->isShown; });
        if (it != lines.end()) {
            (*it)->ShowHint();
            CurrencyController::DebitBalance(Const::HINT_COST);
            GameStats::AddHintUsed();
            CheckGameComplete();
            Prefs::AddToNumHint(GameState::currentWorld, GameState::currentSubWorld,
                                GameState::currentLevel);
        }
    }
    GameSounds::Play("Hint", 1);
}
