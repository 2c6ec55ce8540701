/*
 * Slides the social panel in and out and opens the configured page through the installed hook.
 * isShowing flips as soon as Show or Hide is called, ahead of the slide, so readers of the flag
 * see the new state at once.
 */
#include "game/screens/SocialRegion.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "game/level/ConfigController.h"
#include "services/prefs/CPrefs.h"
#include "services/prefs/Prefs.h"

void SocialRegion::Awake() {
    instance = this;
}

void SocialRegion::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string SocialRegion::PageLink(const std::string& pageId) {
    return "https://www.facebook.com/" + pageId;
}

bool SocialRegion::OpenFacebookPage() {
    const std::string id = ConfigController::Config().facebookPageID;
    if (id.empty()) {
        engine::Log::Warning("social: no page is configured");
        return false;
    }
    // A hook that is not installed counts as a failed opening. The visit is recorded only below
    // this point, under a key per page id.
    if (!openPage || !openPage(PageLink(id))) {
        engine::Log::Warning("social: the page could not be opened");
        return false;
    }
    CPrefs::SetInt(std::string(Prefs::KEY_LIKE_PAGE) + id, 1);
    return true;
}

void SocialRegion::Show() {
    isShowing = true;
    Slide(true);
}

void SocialRegion::Hide() {
    isShowing = false;
    Slide(false);
}

void SocialRegion::OnButtonClick() {
    OpenFacebookPage();
}

void SocialRegion::Slide(bool in) {
    if (!panel) return;
    // The panel hangs off the right edge; it slides its width to the left.
    const float width = panel->Size().x;
    // Starts from where the panel stands, so a Hide during a Show turns back without a jump. For a
    // width of 600 the ends are x = -300 (in) and 300 (out).
    const float from = panel->AnchoredPosition().x;
    const float to = in ? -width / 2 : width / 2;
    engine::Node* p = panel;
    engine().scheduler().Run(
        engine::Tween::Value(from, to, kSlideSeconds,
                             [p](float x) {
                                 p->SetAnchoredPosition({x, p->AnchoredPosition().y});
                             }),
        this);
}
