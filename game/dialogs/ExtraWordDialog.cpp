/*
 * Shows the bonus counter and this level's bonus words, and trades a full counter for stars. Start
 * copies the saved counter and target into extraProgress, and UpdateUI and Claim then work from
 * that copy. Claim writes the lowered counter back, credits the stars and starts the flying stars,
 * which are decoration on top of a balance already changed.
 */
#include "game/dialogs/ExtraWordDialog.h"

#include <cmath>
#include <memory>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "game/dialogs/DefinitionDialog.h"
#include "game/level/Const.h"
#include "game/play/ExtraProgress.h"
#include "game/play/ExtraWord.h"
#include "game/play/RubyFly.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/Theme.h"
#include "services/prefs/Prefs.h"
#include "services/stars/CurrencyController.h"
#include "services/utils/CUtils.h"
#include "ui/lang/Texts.h"

using engine::Vec3;

void ExtraWordDialog::Start() {
    Dialog::Start();
    if (extraProgress) {
        extraProgress->target = static_cast<float>(Prefs::extraTarget());
        extraProgress->current(static_cast<float>(Prefs::extraProgress()));
        extraProgress->UpdateUI();
    }
    if (wordsText) {
        std::vector<std::string> words;
        if (ExtraWord* e = ExtraWord::instance) words = e->extraWords;
        wordsText->text = words.empty() ? Texts::Get("bonus.empty") : std::string();
        if (!words.empty()) ShowWords(words);
    }
    UpdateUI();
}

// Works in two passes: it first breaks the words into rows using estimated pill widths, then
// centres the rows and builds the nodes. It adds to the box without clearing it, so it is meant to
// run once per box.
void ExtraWordDialog::ShowWords(const std::vector<std::string>& words) {
    // Centred rows of word pills in the words box; a pill opens the word's
    // definition over this panel, which comes back when it closes.
    engine::Node* box = wordsText->node();
    const float width = box->Rect().w;
    std::vector<std::vector<std::pair<std::string, float>>> rows(1);
    float used = 0;
    for (const auto& w : words) {
        // The width is estimated from the character count, not measured: five letters give 44 + 5
        // x 23 = 159.
        const float pill = kWordPad + kWordCharWidth * static_cast<float>(w.size());
        // The test for used > 0 lets a word wider than the box take a row of its own instead of
        // leaving an empty row before it.
        if (used > 0 && used + kWordGap + pill > width) {
            // Words past the last permitted row get no pill.
            if (rows.size() == kWordRows) break;
            rows.emplace_back();
            used = 0;
        }
        used += (used > 0 ? kWordGap : 0) + pill;
        rows.back().push_back({w, pill});
    }
    // Centres the block vertically: three rows sit at 66, 0 and -66.
    const float top = (static_cast<float>(rows.size()) - 1) * kWordRowHeight / 2;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Starting one gap below zero cancels the gap added after the last pill. Pills of 159 and
        // 136 make 309, so the row starts at -154.5.
        float rowWidth = -kWordGap;
        for (const auto& [w, pill] : rows[r])
            rowWidth += pill + kWordGap;
        float x = -rowWidth / 2;
        for (const auto& [w, pill] : rows[r]) {
            engine::Node* n = box->AddChild("Word");
            n->SetSize({pill, kWordRowHeight - 10});
            // x is the pill's left edge, while the position is its centre, hence the half width.
            n->SetAnchoredPosition({x + pill / 2, top - static_cast<float>(r) * kWordRowHeight});
            auto* face = n->AddComponent<engine::Shape>();
            face->radius = (kWordRowHeight - 10) / 2;
            face->color = engine::Color::Hex(0xFDEBDC);
            face->raycastTarget = true;
            engine::Node* label = n->AddChild("Label");
            label->StretchToParent();
            auto* t = label->AddComponent<engine::Text>();
            t->text = w;
            t->style.font = Theme::kBoldFont;
            t->style.size = kWordFontSize;
            t->color = Theme::kAccentDark;
            // w refers into rows, which is gone by the time of a tap, so the handler keeps its own
            // copy.
            const std::string word = w;
            n->AddComponent<engine::Button>()->AddOnClick([word] {
                PlayButton();
                DefinitionDialog::Open(word, DialogShow::STACK);
            });
            x += pill + kWordGap;
        }
    }
}

void ExtraWordDialog::UpdateUI() {
    if (!extraProgress) return;
    const int current = static_cast<int>(extraProgress->current());
    const int target = static_cast<int>(extraProgress->target);
    if (claimButton) claimButton->SetActive(current >= target);
    if (progressText) progressText->text = std::to_string(current) + "/" + std::to_string(target);
    // Integer division comes first: a target of 5 shows 2 stars and 10 shows 4. Claim uses the
    // same formula, and the two must agree.
    if (claimLabel)
        claimLabel->text = Texts::Format("bonus.claim", {std::to_string(target / 5 * 2)});
}

void ExtraWordDialog::Claim() {
    if (!extraProgress || extraProgress->current() < extraProgress->target) return;
    const float target = extraProgress->target;
    claimQuantity = static_cast<int>(target) / 5 * 2;
    // The surplus is kept: 7 against a target of 5 leaves 2. If enough remains, the button stays
    // for another claim.
    extraProgress->current(extraProgress->current() - target);
    Prefs::extraProgress(static_cast<int>(extraProgress->current()));
    UpdateUI();
    CurrencyController::CreditBalance(claimQuantity);
    StarBurst();
    // Tested after the payout, so the claim that raises the target is still paid at the old rate
    // of 2 stars. The second UpdateUI then shows the counter against 10.
    if (Prefs::extraTarget() == 5 && Prefs::totalExtraAdded() >= 11) {
        Prefs::extraTarget(10);
        extraProgress->target = 10;
        UpdateUI();
    }
}

void ExtraWordDialog::StarBurst() {
    engine::Node* balance = engine().root()->Find(kBalanceName);
    SceneTemplates* templates = SceneTemplates::instance;
    // Claim has credited the stars by now, so giving up here costs the animation alone.
    if (!balance || !claimTr || !templates || !templates->rubyFly || !templates->textFlyTransform) {
        engine::Log::Warning("ExtraWordDialog: no star balance display to fly the stars to");
        return;
    }
    Vec3 start = claimTr->WorldPosition();
    Vec3 end = balance->WorldPosition();
    Vec3 mid = CUtils::GetMiddlePoint(start, end, kBurstBend * Const::WORLD_UNIT);
    // Takes the path as two straight legs, so a longer path lasts longer and the speed stays near
    // kStarSpeed.
    const double length = engine::Distance(start, mid) + engine::Distance(mid, end);
    const double seconds = length / (kStarSpeed * Const::WORLD_UNIT);

    // The burst belongs to the screen, so closing the panel does not cut it short.
    auto seq = std::make_shared<engine::SequenceAction>();
    engine::Node* layer = templates->textFlyTransform;
    for (int i = 0; i < claimQuantity; ++i) {
        if (i > 0) seq->Wait(kBurstStagger);
        // The steps run after this function returns, so positions and pointers are captured by
        // value and the dialog is not used.
        seq->Call([templates, layer, start, mid, end, seconds] {
            RubyFly* star = templates->rubyFly(layer);
            engine::Node* n = star->node();
            n->SetWorldPosition(start);
            n->SetLocalScale({kStarStartScale, kStarStartScale, 1});
            // Flight and growth run side by side; OnMoveComplete follows the end of the flight,
            // not the shorter growth.
            star->engine().scheduler().Run(
                engine::Parallel(
                    {engine::Tween::MovePath(n, {mid, end}, seconds, true)->OnComplete([star] {
                         star->OnMoveComplete();
                     }),
                     engine::Tween::Scale(n, {kStarEndScale, kStarEndScale, 1}, kStarGrowSeconds)}),
                star);
        });
    }
    engine().scheduler().Run(seq, templates);
}
