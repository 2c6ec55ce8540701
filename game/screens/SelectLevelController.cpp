/*
 * Fills the scroll content with one button per level and then, once, scrolls to the unlocked
 * level. Start must come first: it sets the content's size and adds the buttons in level order,
 * and Update relies on both to find the button and compute its offset. The finger hint is tied to
 * a stored flag that leaving the screen sets.
 */
#include "game/screens/SelectLevelController.h"

#include <algorithm>

#include "engine/Node.h"
#include "game/level/BriskUtils.h"
#include "game/scene/SceneTemplates.h"
#include "game/select/LevelButton.h"
#include "online/crypto/SecurePrefs.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/stars/GameStaticData.h"

void SelectLevelController::Start() {
    BaseController::Start();
    SceneTemplates* templates = SceneTemplates::instance;
    if (!scrollContent || !templates || !templates->levelButton) return;
    const int n = Brisk::Utils::GetNumLevels(GameState::currentWorld, GameState::currentSubWorld);
    // At least one column, since the row count divides by it. The division rounds up: 30 levels at
    // 7 to a row give 36 / 7 = 5 rows.
    const int perRow = std::max(1, columns);
    const int rows = (n + perRow - 1) / perRow;
    scrollContent->SetSize(
        {kCellWidth * static_cast<float>(perRow), kCellHeight * static_cast<float>(rows)});
    for (int i = 0; i < n; ++i) {
        LevelButton* b = templates->levelButton(scrollContent);
        engine::Node* bn = b->node();
        bn->SetLocalScale({1, 1, 1});
        // Grid cells from the content's top edge, left to right.
        const int col = i % perRow, row = i / perRow;
        // Positions count from the content's top left corner to the cell's centre. With 4 columns,
        // i = 9 is column 1, row 2, so x = 372 and y = -750.
        bn->SetAnchors({0, 1}, {0, 1});
        bn->SetAnchoredPosition({kCellWidth * (static_cast<float>(col) + 0.5f),
                                 -kCellHeight * (static_cast<float>(row) + 0.5f)});
        if (i == 0 && finger && GameStaticData::isFirstInGame()) {
            fingerCopy = finger(bn);
            fingerCopy->SetActive(!SecurePrefs::GetBool(kShowedKey, false));
        }
    }
}

float SelectLevelController::ScrollOffsetFor(const engine::Node* button) const {
    const float viewport = scrollRect ? scrollRect->Size().y : 0;
    const float content = scrollContent ? scrollContent->Size().y : 0;
    // The button's centre at the middle of the viewport, never past either end.
    const float y = button->AnchoredPosition().y;
    // With a viewport of 1500 and content of 2400, a button at y = -1050 gives 300; one at -150
    // gives -600, raised to 0; one at -1950 gives 1200, cut to 900. Content shorter than the
    // viewport keeps offset 0.
    return std::clamp(-0.5f * viewport - y, 0.f, std::max(0.f, content - viewport));
}

double SelectLevelController::IdleTime() const {
    return scrolled_ ? Behaviour::IdleTime() : 0;
}

void SelectLevelController::Update() {
    if (scrolled_) return;
    // Set before the checks, so there is a single attempt even when this is not the unlocked
    // sub-world, and later frames leave the scroll position alone.
    scrolled_ = true;
    if (!scrollContent || GameState::currentWorld != Prefs::unlockedWorld() ||
        GameState::currentSubWorld != Prefs::unlockedSubWorld())
        return;
    engine::Node* button = scrollContent->Child(static_cast<size_t>(Prefs::unlockedLevel()));
    if (!button) return;
    engine::Vec2 at = scrollContent->AnchoredPosition();
    scrollContent->SetAnchoredPosition({at.x, ScrollOffsetFor(button)});
}

void SelectLevelController::OnDisable() {
    SecurePrefs::SetBool(kShowedKey, true);
}
