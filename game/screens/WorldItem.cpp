/*
 * Derives an entry's world and sub-world from where its node sits in the tree, then compares them
 * with the saved unlock position to choose text, alpha, icon and pressability. Start does this
 * once, so later progress does not restyle a live entry. A press hands the stored position to
 * GameState and loads the level select, whose buttons read it back.
 */
#include "game/screens/WorldItem.h"

#include <tuple>

#include "engine/Button.h"
#include "engine/Focusable.h"
#include "engine/Graphic.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/level/BriskUtils.h"
#include "services/dialogs/Dialog.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/utils/CUtils.h"

// Tuples compare world first, then sub-world. With (2, 3) unlocked, (2, 4) is locked, (2, 3) is in
// progress and (1, 4) is done, though its sub-world is higher.
WorldItem::Status WorldItem::StatusOf(int w, int s) {
    auto at = std::make_tuple(w, s);
    auto unlocked = std::make_tuple(Prefs::unlockedWorld(), Prefs::unlockedSubWorld());
    if (at > unlocked) return Status::Locked;
    if (at == unlocked) return Status::InProgress;
    return Status::Done;
}

std::string WorldItem::ProgressText(int w, int s) {
    const std::string n = std::to_string(Brisk::Utils::GetNumLevels(w, s));
    switch (StatusOf(w, s)) {
        case Status::Locked: return "0/" + n;
        case Status::InProgress: return std::to_string(Prefs::unlockedLevel()) + "/" + n;
        case Status::Done: break;
    }
    return n + "/" + n;
}

void WorldItem::Start() {
    // Entries sit in an "Items" holder directly under their page.
    engine::Node* page = node()->parent() ? node()->parent()->parent() : nullptr;
    // Without a grandparent node the entry falls back to world 0.
    world = page ? static_cast<int>(page->SiblingIndex()) : 0;
    subWorld = static_cast<int>(node()->SiblingIndex());

    const Status status = StatusOf(world, subWorld);
    if (processText) processText->text = ProgressText(world, subWorld);
    const bool locked = status == Status::Locked;
    for (engine::Graphic* g : {itemName, static_cast<engine::Graphic*>(itemNumber), itemNumberBack})
        if (g) g->color.a = locked ? kLockedAlpha : 1.f;
    if (play) play->SetActive(!locked);
    if (playUnactive) playUnactive->SetActive(locked);
    if (button) button->interactable = !locked;
    // The world map opens with focus on the sub-world being played.
    if (status == Status::InProgress && !node()->GetComponent<engine::Focusable>())
        node()->AddComponent<engine::Focusable>()->preferred = true;
}

void WorldItem::OnButtonClick() {
    // These must be set before the scene loads, because LevelButton::Start takes its world and
    // sub-world from them.
    GameState::currentWorld = world;
    GameState::currentSubWorld = subWorld;
    if (subWorldName) GameState::currentSubWorldName = subWorldName->text;
    CUtils::LoadScene(kLevelSelectScreen, true);
    Dialog::PlayButton();
}
