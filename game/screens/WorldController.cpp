#include "game/screens/WorldController.h"

#include <algorithm>

#include "engine/Node.h"
#include "game/level/Const.h"
#include "game/level/GameStaticData.h"
#include "game/screens/SnapScroll.h"
#include "services/prefs/Prefs.h"
#include "services/prefs/SecurePrefs.h"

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
    // The strip is one screen width per page; the pages sit one width apart.
    const float width = mainUI->Size().x;
    const auto pages = scrollContent->ChildCount();
    scrollContent->SetSize({width * static_cast<float>(pages), mainUI->Size().y});
    for (size_t i = 0; i < pages; ++i) {
        engine::Node* page = scrollContent->Child(i);
        page->SetSize({width, mainUI->Size().y});
        page->SetAnchoredPosition({width * static_cast<float>(i), 0});
    }
    if (snapScroll) {
        snapScroll->pageWidth = width;
        snapScroll->pageCount = static_cast<int>(pages);
    }
}
