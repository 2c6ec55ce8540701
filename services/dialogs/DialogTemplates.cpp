#include "services/dialogs/DialogTemplates.h"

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

using engine::Node;
using namespace DialogLook;

namespace DialogTemplates {
namespace {

template <class D>
D* MakeYesNo(Node* parent, const char* name, const std::string& title, const std::string& msg,
             const std::string& yes, const std::string& no) {
    Node* card = nullptr;
    auto* d = MakeDialog<D>(parent, name, {900, 700}, &card);
    d->title = Title(card, title);
    d->message = Message(card, msg);
    PillButton(card, no, {-200, -230}, kNeutral, [d] { d->OnNoClick(); });
    PillButton(card, yes, {200, -230}, kPrimary, [d] { d->OnYesClick(); });
    return d;
}

Dialog* MakeOk(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<OkDialog>(parent, "OkDialog", {900, 650}, &card);
    d->title = Title(card, "");
    d->message = Message(card, "");
    PillButton(card, "OK", {0, -210}, kPrimary, [d] { d->OnOkClick(); });
    return d;
}

Dialog* MakePause(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<PauseDialog>(parent, "PauseDialog", {820, 1040}, &card);
    d->title = Title(card, "Paused");
    float y = 230;
    PillButton(card, "Continue", {0, y}, kPrimary, [d] { d->OnContinue(); }, {560, 130});
    PillButton(card, "How to play", {0, y - 170}, kSecondary, [d] { d->OnHowToPlay(); },
               {560, 130});
    PillButton(card, "Levels", {0, y - 340}, kSecondary, [d] { d->OnMenu(); }, {560, 130});
    PillButton(card, "Home", {0, y - 510}, kNeutral, [d] { d->OnQuit(); }, {560, 130});
    return d;
}

Dialog* MakeHowToPlay(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<Dialog>(parent, "HowToPlayDialog", {900, 1000}, &card);
    d->enableEscape = true;
    d->title = Title(card, "How to play");
    d->message = Message(card,
                         "Swipe across the letters of the wheel to make a word.\n\n"
                         "Words on the board fill their line. Other real words are bonus "
                         "words: collect them for stars.\n\n"
                         "Stuck? A hint shows one letter for 5 stars.",
                         50, 640);
    PillButton(card, "Got it", {0, -380}, kPrimary, [d] {
        Dialog::PlayButton();
        d->Close();
    });
    return d;
}

Dialog* MakeRewardedVideo(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<RewardedVideoDialog>(parent, "RewardedVideoDialog", {860, 700}, &card);
    d->title = Title(card, "Reward");
    Node* amount = card->AddChild("Amount");
    amount->SetSize({600, 160});
    amount->SetAnchoredPosition({0, 90});
    d->amountText = amount->AddComponent<engine::Text>();
    d->amountText->style.font = "Sans-Bold";
    d->amountText->style.size = 120;
    d->amountText->color = kPrimary;
    d->messageText = Message(card, "You earned {0} stars!", -60, 120);
    PillButton(card, "Claim", {0, -230}, kPrimary, [d] { d->Claim(); });
    return d;
}

}  // namespace

void InstallGeneral(DialogController& c) {
    auto set = [&c](DialogType t, DialogController::Template f) {
        c.baseDialogs[size_t(t)] = std::move(f);
    };
    set(DialogType::YesNo, [](Node* p) -> Dialog* {
        return MakeYesNo<YesNoDialog>(p, "YesNoDialog", "", "", "Yes", "No");
    });
    set(DialogType::QuitGame, [](Node* p) -> Dialog* {
        return MakeYesNo<QuitGameDialog>(p, "QuitGameDialog", "Quit",
                                         "Do you want to quit the game?", "Quit", "Stay");
    });
    set(DialogType::RateGame, [](Node* p) -> Dialog* {
        return MakeYesNo<RateDialog>(p, "RateDialog", "Enjoying the game?",
                                     "Please take a moment to rate it. Thank you!", "Rate",
                                     "Later");
    });
    set(DialogType::Ok, MakeOk);
    set(DialogType::Pause, MakePause);
    set(DialogType::HowtoPlay, MakeHowToPlay);
    set(DialogType::RewardedVideo, MakeRewardedVideo);
}

}  // namespace DialogTemplates
