/*
 * Assembles each general dialog in code: a card, its labels, and buttons whose lambdas call the
 * dialog's handlers. InstallGeneral stores the builders in the controller's template table, and
 * GetDialog runs one each time a dialog of that type is requested. The builders only construct;
 * hiding the result, setting its type and showing it are left to the controller.
 */
#include "services/dialogs/DialogTemplates.h"

#include "engine/Focusable.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "services/dialogs/DialogController.h"
#include "services/dialogs/OkDialog.h"
#include "services/dialogs/PauseDialog.h"
#include "services/dialogs/QuitGameDialog.h"
#include "services/dialogs/RateDialog.h"
#include "services/dialogs/RewardedVideoDialog.h"
#include "services/dialogs/YesNoDialog.h"
#include "ui/look/DialogLook.h"
#include "ui/lang/Texts.h"

using engine::Node;
using namespace DialogLook;

namespace DialogTemplates {
namespace {

// Shared by the plain question, quit and rate dialogs, which differ only in class and text. D must
// have `title`, `message`, OnYesClick and OnNoClick.
template <class D>
D* MakeYesNo(Node* parent, const char* name, const std::string& title, const std::string& msg,
             const std::string& yes, const std::string& no) {
    Node* card = nullptr;
    auto* d = MakeDialog<D>(parent, name, {900, 700}, &card);
    d->title = Title(card, title);
    d->message = Message(card, msg);
    // The two buttons sit 400 apart and are 360 wide, which leaves a gap of 40 between them.
    Node* noButton =
        PillButton(card, "No", no, {-200, -230}, kNeutral, [d] { d->OnNoClick(); }, {360, 120});
    // OnYesClick is virtual, so a RateDialog built here runs its own override, including `onRate`.
    PillButton(card, "Yes", yes, {200, -230}, kPrimary, [d] { d->OnYesClick(); }, {360, 120});
    // The remote's focus starts on the answer that changes nothing, so an
    // OK pressed once too often (after Back, say) never quits or replays.
    noButton->AddComponent<engine::Focusable>()->preferred = true;
    return d;
}

Dialog* MakeOk(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<OkDialog>(parent, "OkDialog", {900, 650}, &card);
    // The labels are created empty because ShowOkDialog writes the caller's text into them;
    // without them it would skip the text.
    d->title = Title(card, "");
    d->message = Message(card, "");
    PillButton(card, "OK", Texts::Get("dialog.ok"), {0, -210}, kPrimary, [d] { d->OnOkClick(); },
               {360, 120});
    return d;
}

Dialog* MakePause(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<PauseDialog>(parent, "PauseDialog", {820, 1040}, &card);
    d->title = Title(card, Texts::Get("pause.title"));
    // Position of the top button; the others step down by 170, to 60, -110 and -280. With a height
    // of 130 that leaves 40 between buttons, so a change to either number must keep the step
    // larger than the height.
    float y = 230;
    PillButton(card, "Continue", Texts::Get("pause.continue"), {0, y}, kPrimary,
               [d] { d->OnContinue(); }, {560, 130});
    PillButton(card, "How to play", Texts::Get("settings.how_to_play"), {0, y - 170}, kSecondary,
               [d] { d->OnHowToPlay(); }, {560, 130});
    PillButton(card, "Levels", Texts::Get("pause.levels"), {0, y - 340}, kSecondary,
               [d] { d->OnMenu(); }, {560, 130});
    // Despite its name, OnQuit loads the home screen; it does not end the application.
    PillButton(card, "Home", Texts::Get("pause.home"), {0, y - 510}, kNeutral, [d] { d->OnQuit(); },
               {560, 130});
    return d;
}

Dialog* MakeHowToPlay(Node* parent) {
    Node* card = nullptr;
    // This one uses the plain Dialog class, so what a subclass would normally supply is set up
    // here: the back key is switched on, and the button's lambda does the click and the close.
    auto* d = MakeDialog<Dialog>(parent, "HowToPlayDialog", {900, 1000}, &card);
    d->enableEscape = true;
    d->title = Title(card, Texts::Get("howto.title"));
    d->message = Message(card, Texts::Get("howto.text"), 50, 640);
    PillButton(card, "Got it", Texts::Get("howto.ok"), {0, -380}, kPrimary,
               [d] {
                   Dialog::PlayButton();
                   d->Close();
               },
               {360, 120});
    return d;
}

Dialog* MakeRewardedVideo(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<RewardedVideoDialog>(parent, "RewardedVideoDialog", {860, 700}, &card);
    d->title = Title(card, Texts::Get("reward.title"));
    Node* amount = card->AddChild("Amount");
    amount->SetSize({600, 160});
    amount->SetAnchoredPosition({0, 90});
    d->amountText = amount->AddComponent<engine::Text>();
    d->amountText->style.font = "Sans-Bold";
    d->amountText->style.size = 120;
    d->amountText->color = kPrimary;
    // Goes into `messageText` rather than `message`, because SetAmount looks there for the {0} to
    // replace.
    d->messageText = Message(card, Texts::Get("reward.message"), -60, 120);
    PillButton(card, "Claim", Texts::Get("reward.claim"), {0, -230}, kPrimary, [d] { d->Claim(); },
               {360, 120});
    return d;
}

}  // namespace

// Fills the slots of seven dialog types. Types not set here or by another installer stay empty,
// and GetDialog logs an error and returns null for them.
void InstallGeneral(DialogController& c) {
    auto set = [&c](DialogType t, DialogController::Template f) {
        // The enum value is the array index, the same one GetDialog reads; setting a type again
        // replaces its earlier builder.
        c.baseDialogs[size_t(t)] = std::move(f);
    };
    set(DialogType::YesNo, [](Node* p) -> Dialog* {
        // The texts are looked up inside the lambda, so each new dialog fetches them when built,
        // not when the template is installed.
        return MakeYesNo<YesNoDialog>(p, "YesNoDialog", "", "", Texts::Get("dialog.yes"),
                                      Texts::Get("dialog.no"));
    });
    set(DialogType::QuitGame, [](Node* p) -> Dialog* {
        return MakeYesNo<QuitGameDialog>(p, "QuitGameDialog", Texts::Get("quit.title"),
                                         Texts::Get("quit.message"), Texts::Get("quit.yes"),
                                         Texts::Get("quit.no"));
    });
    set(DialogType::RateGame, [](Node* p) -> Dialog* {
        return MakeYesNo<RateDialog>(p, "RateDialog", Texts::Get("rate.title"),
                                     Texts::Get("rate.message"), Texts::Get("rate.yes"),
                                     Texts::Get("rate.no"));
    });
    set(DialogType::Ok, MakeOk);
    set(DialogType::Pause, MakePause);
    set(DialogType::HowtoPlay, MakeHowToPlay);
    set(DialogType::RewardedVideo, MakeRewardedVideo);
}

}  // namespace DialogTemplates
