/*
 * Builds the win and bonus-word panels as node trees. Install puts one builder function per dialog
 * type into the controller's table, so no panel exists until a builder is called. Each builder
 * makes the dialog with its card, adds texts and buttons to that card, and gives the dialog
 * pointers to the parts it changes while open. The button callbacks hold the same dialog pointer
 * and call back into it.
 */
#include "game/dialogs/PuzzleDialogTemplates.h"

#include "engine/Animator.h"
#include "engine/Ease.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/dialogs/ExtraWordDialog.h"
#include "game/dialogs/WinDialog.h"
#include "game/play/ExtraProgress.h"
#include "game/scene/Theme.h"
#include "services/dialogs/DialogController.h"
#include "ui/look/DialogLook.h"
#include "ui/lang/Texts.h"

using engine::Node;
using engine::Vec2;
using namespace DialogLook;

namespace PuzzleDialogTemplates {
namespace {

engine::Text* Label(Node* parent, const char* name, const std::string& text, Vec2 center, Vec2 size,
                    float fontSize, engine::Color color, bool bold) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->style.font = bold ? Theme::kBoldFont : Theme::kFont;
    t->style.size = fontSize;
    t->color = color;
    return t;
}

// The title pops in on "show" and then rests at full size.
engine::Animator* TitlePop(Node* title) {
    // Zero scale keeps the title invisible until WinDialog::ShowTitle fires "show".
    title->SetLocalScale({0, 0, 1});
    auto* anim = title->AddComponent<engine::Animator>();
    // OutBack runs past full size before it comes back to 1, which makes the pop. The z scale
    // stays 1 throughout.
    anim->AddState({"Pop", 0.45f, false, "Shown", [](Node& n, float t) {
                        float s = engine::Evaluate(engine::Ease::OutBack, t);
                        n.SetLocalScale({s, s, 1});
                    }});
    // Sets the scale to exactly 1, so the resting size does not depend on the last eased value.
    anim->AddState({"Shown", 0, false, "", [](Node& n, float) { n.SetLocalScale({1, 1, 1}); }});
    anim->AddTrigger("show", "Pop", "Idle");
    return anim;
}

Dialog* MakeWin(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<WinDialog>(parent, "WinDialog", {900, 1000}, &card);
    // Escape is off because WinDialog::Update handles the back key itself: it has to go through
    // MenuClick, which also loads the next screen.
    d->enableEscape = false;
    engine::Text* title = Title(card, Texts::Get("win.title"));
    title->style.size = 92;
    title->color = Theme::kAccentDark;
    d->title = title;
    d->titleAnim = TitlePop(title->node());
    Label(card, "Stars", "\u2605 \u2605 \u2605", {0, 170}, {700, 200}, 150, Theme::kGold, true);
    // Empty until WinDialog::Start writes the level's name or the daily text.
    d->levelText = Label(card, "Level", "", {0, 10}, {800, 90}, 50, kMuted, false);
    PillButton(card, "Next", Texts::Get("win.next"), {0, -170}, kPrimary, [d] { d->NextClick(); },
               {560, 140});
    PillButton(card, "Menu", Texts::Get("win.menu"), {0, -340}, kSecondary, [d] { d->MenuClick(); },
               {560, 120});
    return d;
}

Dialog* MakeExtraWord(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<ExtraWordDialog>(parent, "ExtraWordDialog", {900, 1000}, &card);
    d->enableEscape = true;
    d->title = Title(card, Texts::Get("bonus.title"));
    d->message = Message(card, Texts::Get("bonus.message"), 250, 160);
    d->wordsText = Label(card, "Words", "", {0, 95}, {780, 200}, 44, Theme::kAccentDark, true);
    d->wordsText->style.wrap = true;

    // The bar: a pale track, the accent fill growing from the left, the count on top.
    Node* track = card->AddChild("Track");
    track->SetSize({640, 64});
    track->SetAnchoredPosition({0, -30});
    auto* trackShape = track->AddComponent<engine::Shape>();
    // Half the height of 64, which makes the ends fully round; the fill uses the same radius.
    trackShape->radius = 32;
    trackShape->color = engine::Color::Hex(0xE3E8F0);
    Node* fill = track->AddChild("Fill");
    // Anchor and pivot both sit at the middle of the left edge, so a change of width moves only
    // the right end of the fill.
    fill->SetAnchors({0, 0.5f}, {0, 0.5f});
    fill->SetPivot({0, 0.5f});
    fill->SetSize({640, 64});
    fill->SetAnchoredPosition({0, 0});
    auto* fillShape = fill->AddComponent<engine::Shape>();
    fillShape->radius = 32;
    fillShape->color = Theme::kAccent;
    auto* bar = track->AddComponent<ExtraProgress>();
    bar->bar = fill;
    // Equals the track's width, so a full bar covers the track exactly.
    bar->maxWidth = 640;
    d->extraProgress = bar;
    d->progressText = Label(track, "Count", "0/5", {0, 0}, {640, 64}, 44, kInk, true);

    Node* claim = PillButton(card, "Claim", Texts::Get("bonus.claim_button"), {0, -190}, kPrimary,
                             [d] { d->Claim(); }, {480, 130});
    d->claimButton = claim;
    // Relies on PillButton giving the button a child named "Label" that carries a Text; the lookup
    // result is used unchecked.
    d->claimLabel = claim->Find("Label")->GetComponent<engine::Text>();
    d->claimTr = claim;
    PillButton(card, "Close", Texts::Get("dialog.close"), {0, -370}, kNeutral,
               [d] {
                   Dialog::PlayButton();
                   d->Close();
               },
               {360, 120});
    return d;
}

}  // namespace

// Replaces whatever these two slots held and leaves the other dialog types as they are.
void Install(DialogController& c) {
    c.baseDialogs[static_cast<size_t>(DialogType::Win)] = MakeWin;
    c.baseDialogs[static_cast<size_t>(DialogType::ExtraWord)] = MakeExtraWord;
}

}  // namespace PuzzleDialogTemplates
