#pragma once
// The settings dialog: the sound and music toggles, a how-to-play button
// (the first level's help, stacked over this dialog), a feedback button and
// the version row, and the language switch in the card's corner. The toggles are self-contained (they
// read and store their switches); the dialog wires the buttons and fills
// the version row at its start.
//
// What the dialog shows of the framework (the configuration's Version, the
// patch version code, the feedback page) comes through `framework`, which
// the start screen (UI::ModMenu) installs: this layer does not reach the
// client itself. Without it, or while there is no client, the version row
// and the feedback button are hidden; without a feedback address the
// feedback button is hidden too.

#include <functional>
#include <optional>
#include <string>

#include "engine/Context.h"
#include "services/dialogs/Dialog.h"

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

class SettingsDialog : public Dialog {
public:
    struct Framework {
        std::string version;      // the configuration's Version, e.g. "1.2.0"
        int patchVersion = -1;    // the patch version code; -1 before the updater's Init
        std::string feedbackUrl;  // empty: no feedback page
        // Opens a page (the bridge's OpenWebView; a QR code in TV mode).
        std::function<void(const std::string&)> openWebView;
    };
    // Asked at each start; nothing (or no hook) while there is no client.
    static constexpr engine::ContextValue<std::function<std::optional<Framework>()>> framework{};

    engine::Button* howToPlay = nullptr;
    engine::Button* feedBack = nullptr;
    engine::Text* versionNum = nullptr;
    // Switches the texts to the next language (Texts::Supported) and
    // rebuilds the screen in it; the pick is stored.
    engine::Button* language = nullptr;
    // Moved up into the feedback button's place while it is hidden.
    engine::Node* closeButton = nullptr;

    SettingsDialog() { enableEscape = true; }
    void Start() override;
    void OnHowToPlay();
    void OnFeedBack();
    void OnLanguage();
    // The language after `lang` in Texts::Supported, wrapping around.
    static std::string NextLanguage(const std::string& lang);

    // "1.2.0.7" for version 1.2.0 and patch 7; the version alone before the
    // updater knows its patch version.
    static std::string VersionText(const std::string& version, int patchVersion);

private:
    void RemoveFeedbackRow();
    std::optional<Framework> info_;
};
