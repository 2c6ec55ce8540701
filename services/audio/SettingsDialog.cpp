/*
 * Wires the dialog's buttons and fits its layout to what the framework hook reports. Start asks
 * the hook once and keeps the answer in info_, which OnFeedBack uses later. The button and text
 * pointers have to be set before Start; a null one skips the steps that need it.
 */
#include "services/audio/SettingsDialog.h"

#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "services/dialogs/DialogController.h"
#include "services/utils/CUtils.h"
#include "ui/lang/Texts.h"

#include <algorithm>

std::string SettingsDialog::VersionText(const std::string& version, int patchVersion) {
    if (patchVersion < 0) return version;
    return version + "." + std::to_string(patchVersion);
}

void SettingsDialog::Start() {
    Dialog::Start();
    if (howToPlay) howToPlay->AddOnClick([this] { OnHowToPlay(); });
    if (feedBack) feedBack->AddOnClick([this] { OnFeedBack(); });
    if (language) language->AddOnClick([this] { OnLanguage(); });

    // A missing hook and a hook that returns nothing both leave info_ empty.
    info_ = framework ? framework() : std::nullopt;
    const bool hasVersion = info_.has_value();
    const bool hasFeedback = info_ && !info_->feedbackUrl.empty() && info_->openWebView;
    if (hasVersion) {
        engine::Log::Info("vesionNum:" + std::to_string(info_->patchVersion));
        if (versionNum)
            versionNum->text = Texts::Format("settings.version",
                                             {VersionText(info_->version, info_->patchVersion)});
    }
    if (versionNum) versionNum->node()->SetActive(hasVersion);
    if (feedBack) {
        feedBack->node()->SetActive(hasFeedback);
        feedBack->interactable = hasFeedback;
    }
    if (!hasFeedback && closeButton && feedBack) RemoveFeedbackRow();
}

void SettingsDialog::RemoveFeedbackRow() {
    // Close moves into the free row and the version row follows it; the
    // card loses the row at its bottom, everything above stays in place.
    engine::Node* card = closeButton->parent();
    // Both heights are read before anything moves. With feedback at -210 and close at -360 in the
    // card, row is -150.
    const float feedbackY = feedBack->node()->AnchoredPosition().y;
    const float row = closeButton->AnchoredPosition().y - feedbackY;  // negative
    closeButton->SetAnchoredPosition({closeButton->AnchoredPosition().x, feedbackY});
    if (versionNum) {
        engine::Node* v = versionNum->node();
        // Subtracting the negative row raises the version text, for example from -465 to -315.
        v->SetAnchoredPosition({v->AnchoredPosition().x, v->AnchoredPosition().y - row});
    }
    if (!card || !card->hasRect()) return;
    // With row -150 a height of 1060 becomes 910 and the centre rises by 75, so the top edge stays
    // put.
    card->SetSize({card->Size().x, card->Size().y + row});
    card->SetAnchoredPosition({card->AnchoredPosition().x, card->AnchoredPosition().y - row / 2});
    for (const auto& child : card->children()) {
        // Centre-anchored rows keep their place on the screen.
        if (child->anchorMin() != engine::Vec2{0.5f, 0.5f} ||
            child->anchorMax() != engine::Vec2{0.5f, 0.5f})
            continue;
        // The card rose by 75, so these children go down by 75 in its coordinates.
        child->SetAnchoredPosition(
            {child->AnchoredPosition().x, child->AnchoredPosition().y + row / 2});
    }
}

void SettingsDialog::OnHowToPlay() {
    engine::Log::Info("how to Play");
    PlayButton();
    // The first level's help, stacked: closing it comes back here.
    if (DialogController::instance)
        DialogController::instance->ShowDialog(DialogType::HowtoPlay, DialogShow::STACK);
}

void SettingsDialog::OnFeedBack() {
    engine::Log::Info("feedBack");
    if (info_ && !info_->feedbackUrl.empty() && info_->openWebView)
        info_->openWebView(info_->feedbackUrl);
}

std::string SettingsDialog::NextLanguage(const std::string& lang) {
    const auto& all = Texts::Supported();
    auto it = std::find(all.begin(), all.end(), lang);
    // An unknown language and the last one both lead to the first. The list must not be empty,
    // since front() needs an element.
    if (it == all.end() || ++it == all.end()) return all.front();
    return *it;
}

void SettingsDialog::OnLanguage() {
    PlayButton();
    const std::string next = NextLanguage(Texts::Language());
    // The scene is left as it is when Pick returns false.
    engine::Log::Info("language: " + next);
    // Every screen takes its texts when it is built: build this one again.
    if (Texts::Pick(next)) CUtils::ReloadScene(false);
}
