/*
 * Runs what follows a bonus word on the play screen. Start takes the position from GameState and
 * loads the saved list; Collect then either flies and stores a new word or shows the message for a
 * repeat. The list lives in the daily puzzle's store while daily play is on and in Prefs
 * otherwise, and loading and saving make the same choice, so the two kinds of progress stay apart.
 */
#include "game/play/ExtraWord.h"

#include <algorithm>

#include "engine/AlphaGroup.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "game/daily/DailyPuzzle.h"
#include "game/level/Const.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/Theme.h"
#include "game/stats/GameStats.h"
#include "game/wheel/TextPreview.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/utils/CUtils.h"

using engine::Node;
using engine::Tween;

void ExtraWord::Awake() {
    instance = this;
}

void ExtraWord::OnDestroy() {
    // Another ExtraWord may have taken over `instance` by now; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

void ExtraWord::Start() {
    world = GameState::currentWorld;
    subWorld = GameState::currentSubWorld;
    level = GameState::currentLevel;
    // Uses the position copied above, which AddNewExtraWord saves under later, so loading and
    // saving agree even if GameState moves on.
    extraWords = Saved(world, subWorld, level);
    if (existMessage) {
        existMessage->SetActive(false);
        existMessageCG = existMessage->GetComponent<engine::AlphaGroup>();
    }
}

std::vector<std::string> ExtraWord::Saved(int world, int subWorld, int level) {
    return DailyPuzzle::IsPlaying() ? DailyPuzzle::ExtraWords(DailyPuzzle::PlayingDay())
                                    : Prefs::GetExtraWords(world, subWorld, level);
}

void ExtraWord::ProcessWorld(const std::string& word) {
    Collect(word, !IsCollected(word));
}

void ExtraWord::Collect(const std::string& word, bool isNew) {
    if (!isNew) {
        // The flag is raised before ShowMessage and lowered when its fade ends, so repeats in
        // between start no second run.
        if (!isMessageShowing) {
            isMessageShowing = true;
            ShowMessage();
        }
        return;
    }
    Fly(word);
    AddNewExtraWord(word);
}

bool ExtraWord::IsCollected(const std::string& word) const {
    return std::find(extraWords.begin(), extraWords.end(), word) != extraWords.end();
}

void ExtraWord::Fly(const std::string& word) {
    SceneTemplates* templates = SceneTemplates::instance;
    // Without the templates or end points the word just does not fly; Collect still saves it.
    if (!templates || !templates->letter || !templates->textFlyTransform || !beginPoint ||
        !endPoint)
        return;
    engine::Vec3 start = beginPoint->WorldPosition();
    engine::Vec3 end = endPoint->WorldPosition();
    engine::Vec3 mid = CUtils::GetMiddlePoint(start, end, kFlyBend * Const::WORLD_UNIT);

    flyText = templates->letter(templates->textFlyTransform);
    flyText->text = word;
    flyText->color = Theme::kAccentDark;
    Node* n = flyText->node();
    n->SetLocalRotation(0);
    n->SetWorldPosition(start);
    if (TextPreview* p = TextPreview::instance; p && p->text) {
        // The word leaves the preview at the preview's own size.
        flyText->style.size = p->text->style.size;
        n->SetLocalScale(p->text->node()->LocalScale());
    }
    // The path bends through mid. On arrival the button pulses while the text fades, and the node
    // is destroyed once invisible. n is captured because the next word replaces flyText.
    engine().scheduler().Run(
        Tween::MovePath(n, {mid, end}, kFlySeconds, true)->OnComplete([this, n] {
            Pulse(endPoint);
            engine().scheduler().Run(
                engine::Sequence({Tween::Fade(n, 0, kFlyFadeSeconds),
                                  engine::Call([this, n] { engine().Destroy(n); })}),
                {this, true});
        }),
        this);
}

void ExtraWord::Pulse(Node* target) {
    engine().scheduler().Run(engine::Sequence({Tween::Scale(target, {1.15f, 1.15f, 1}, 0.1),
                                               Tween::Scale(target, {1, 1, 1}, 0.12)}),
                             this);
}

void ExtraWord::AddNewExtraWord(const std::string& word) {
    // No duplicate check here: the caller's isNew decides. The whole list is saved again each
    // time.
    extraWords.push_back(word);
    if (DailyPuzzle::IsPlaying())
        DailyPuzzle::SaveExtraWords(DailyPuzzle::PlayingDay(), extraWords);
    else
        Prefs::SetExtraWords(world, subWorld, level, extraWords);
    GameStats::AddBonusWord();
    Prefs::extraProgress(Prefs::extraProgress() + 1);
    Prefs::totalExtraAdded(Prefs::totalExtraAdded() + 1);
}

void ExtraWord::ShowMessage() {
    if (!existMessage) {
        // Collect has already raised the flag; with nothing to fade, it must be lowered here or it
        // would stay set.
        isMessageShowing = false;
        return;
    }
    existMessage->SetActive(true);
    if (existMessageCG) existMessageCG->alpha = 0;
    engine().scheduler().Run(engine::Sequence({Tween::Fade(existMessage, 1, kMessageFadeSeconds),
                                               engine::Delay(kMessageHoldSeconds),
                                               Tween::Fade(existMessage, 0, kMessageFadeSeconds),
                                               engine::Call([this] { isMessageShowing = false; })}),
                             this);
}
