#include "game/screens/WorldController.h"

#include <algorithm>

#include "engine/Node.h"
#include "game/level/Const.h"
#include "game/screens/SnapScroll.h"
#include "online/crypto/SecurePrefs.h"
#include "services/prefs/Prefs.h"
#include "services/stars/GameStaticData.h"
#include "ui/fit/ScreenFit.h"

void WorldController::Start() {
    BaseController::Start();
    LayOut();
    if (snapScroll)
        snapScroll->GoToPage(std::min(Prefs::unlockedWorld(), Const::NUM_WORLD - 1), false);
    if (finger && GameStaticData::isFirstInGame() && !SecurePrefs::GetBool(kShowedKey, false))
        finger->SetActive(true);
}

void WorldController::Update() {
    LayOut();
}

void WorldController::OnDisable() {
    SecurePrefs::SetBool(kShowedKey, true);
}

void WorldController::LayOut() {
    if (!mainUI || !scrollContent) return;
    // Every page is one layout width; the pages sit one visible width apart
    // (wider than the layout on a screen wider than it), so the neighbours
    // stay out of sight until the page turns.
    const float width = mainUI->Size().x;
    float stride = width;
    if (UI::ScreenFit* fit = UI::ScreenFit::Ins; fit && fit->GameArea)
        stride = std::max(width, fit->GameArea->Size().x);
    const auto pages = scrollContent->ChildCount();
    scrollContent->SetSize({stride * static_cast<float>(pages), mainUI->Size().y});
    for (size_t i = 0; i < pages; ++i) {
        engine::Node* page = scrollContent->Child(i);
        page->SetSize({width, mainUI->Size().y});
        page->SetAnchoredPosition({stride * static_cast<float>(i), 0});
    }
    if (snapScroll) {
        const bool resized = snapScroll->pageWidth != stride;
        snapScroll->pageWidth = stride;
        snapScroll->pageCount = static_cast<int>(pages);
        // A new screen width keeps the page on show in place.
        if (resized) snapScroll->GoToPage(snapScroll->page(), false);
    }
}
