#pragma once
// The slide-in social panel. While `isShowing` is set the panel covers the
// board and swipes on the wheel are to be ignored. Its button (and the home
// screen's social button) opens the game's page on the social network
// through the `openPage` hook, which the platform layer implements, and
// remembers the visit under "like_page_" + the page id.

#include <functional>
#include <string>

#include "engine/Behaviour.h"

class SocialRegion : public engine::Behaviour {
public:
    static constexpr float kSlideSeconds = 0.3f;
    // Opens a page link; installed by the platform layer.
    static inline std::function<void(const std::string& url)> openPage;
    static inline SocialRegion* instance = nullptr;

    bool isShowing = false;
    // The panel that slides in from the right edge (rectangle node).
    engine::Node* panel = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Show();
    void Hide();
    void OnButtonClick();

    // The social app's page link of `pageId`.
    static std::string PageLink(const std::string& pageId);
    // Opens the page of GameConfig.facebookPageID and records the visit.
    static void OpenFacebookPage();

private:
    void Slide(bool in);
};
