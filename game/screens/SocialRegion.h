#pragma once
// The slide-in social panel. While `isShowing` is set the panel covers the
// board and swipes on the wheel are to be ignored. Its button (and the home
// screen's social button) opens the game's page on the social network
// through the `openPage` hook, which the app installs (the device's web
// view; a QR code in TV mode), and remembers the visit under "like_page_" +
// the page id only when the page was opened.

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Context.h"

class SocialRegion : public engine::Behaviour {
public:
    static constexpr float kSlideSeconds = 0.3f;
    // Opens a page link; false when it could not be opened. Installed by the
    // app.
    static constexpr engine::ContextValue<std::function<bool(const std::string& url)>> openPage{};
    static constexpr engine::InstancePtr<SocialRegion> instance{};

    bool isShowing = false;
    // The panel that slides in from the right edge (rectangle node).
    engine::Node* panel = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Show();
    void Hide();
    void OnButtonClick();

    // The social network's page address of `pageId` (a web address: the
    // social app opens it where it is installed, a browser or a QR code
    // everywhere else).
    static std::string PageLink(const std::string& pageId);
    // Opens the page of GameConfig.facebookPageID and records the visit;
    // false (nothing recorded) without a page id or when it did not open.
    static bool OpenFacebookPage();

private:
    void Slide(bool in);
};
