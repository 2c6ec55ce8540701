/*
 * Fills in one level button from its sibling index and the world and sub-world held in GameState.
 * Start loads the level record, builds the mini wheel from it and then applies the colours of the
 * level's status. The letter arrangement is read from Prefs, or created and saved there if the
 * stored one does not fit. A press stores the level and loads the play screen.
 */
#include "game/select/LevelButton.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "engine/Button.h"
#include "engine/Focusable.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/level/BriskUtils.h"
#include "game/level/ConfigController.h"
#include "game/puzzle/Letters.h"
#include "game/level/LevelName.h"
#include "game/scene/SceneTemplates.h"
#include "game/wheel/Pan.h"
#include "game/wheel/SeededShuffle.h"
#include "services/audio/Music.h"
#include "services/dialogs/Dialog.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/utils/CUtils.h"

// Compared world first, then sub-world, then level. With (1, 2, 5) unlocked, (1, 2, 4) and (0, 4,
// 9) are solved, while (1, 3, 0) is locked.
LevelButton::Status LevelButton::StatusOf(int w, int s, int l) {
    auto at = std::make_tuple(w, s, l);
    auto unlocked =
        std::make_tuple(Prefs::unlockedWorld(), Prefs::unlockedSubWorld(), Prefs::unlockedLevel());
    if (at < unlocked) return Status::Solved;
    if (at == unlocked) return Status::Current;
    return Status::Locked;
}

void LevelButton::Start() {
    world = GameState::currentWorld;
    subWorld = GameState::currentSubWorld;
    level = static_cast<int>(node()->SiblingIndex());
    if (levelText) levelText->text = std::to_string(LevelName::Number(world, subWorld, level));
    gameLevel = Brisk::Utils::Load(world, subWorld, level);
    // Has to come before the colouring below, which walks the letterTexts that Load creates.
    if (gameLevel) Load();

    Status status = StatusOf(world, subWorld, level);
    const Look& look = status == Status::Solved    ? solvedSprite
                       : status == Status::Current ? currentSprite
                                                   : lockedSprite;
    if (background) background->color = look.face;
    if (levelText) levelText->color = look.text;
    if (ring) ring->color = look.ring;
    if (disc) disc->color = look.disc;
    for (engine::Text* t : letterTexts)
        t->color = look.letters;
    if (button) button->interactable = status != Status::Locked;
    // The level select opens with focus on the current level.
    if (status == Status::Current && !node()->GetComponent<engine::Focusable>())
        node()->AddComponent<engine::Focusable>()->preferred = true;
}

void LevelButton::Load() {
    SceneTemplates* templates = SceneTemplates::instance;
    // Leaves before anything is built or saved when the record, the anchor node or the letter
    // template is missing.
    if (!gameLevel || !centerPoint || !templates || !templates->letter) return;
    auto letters = Letters::Split(gameLevel->WheelLetters());
    const int n = static_cast<int>(letters.size());
    for (int k = 0; k < n; ++k) {
        // Slots start at the top and run counter-clockwise. Four letters give 90, 180, 270 and 360
        // degrees, so (0, 40), (-40, 0), (0, -40) and (40, 0). With no letters the loop is
        // skipped, so n is not a zero divisor.
        float a = std::numbers::pi_v<float> / 2 +
                  static_cast<float>(k) * 2 * std::numbers::pi_v<float> / static_cast<float>(n);
        // Load appends to this list and to letterTexts without clearing them, so it should run
        // once per button.
        letterLocalPositions.push_back({std::cos(a) * RADIUS, std::sin(a) * RADIUS, 0});
    }
    const float fontSize = static_cast<float>(ConfigController::Config().fontSizeInDiskSelectLevel);
    for (int j = 0; j < n; ++j) {
        engine::Text* t = templates->letter(centerPoint);
        t->node()->SetLocalScale({1, 1, 1});
        // The tilt is drawn in degrees and converted to radians. It is not saved, so it differs
        // between visits, unlike the arrangement.
        t->node()->SetLocalRotation(static_cast<float>(CUtils::RandomRange(kTiltMin, kTiltMax)) *
                                    std::numbers::pi_v<float> / 180.f);
        t->text = Letters::Upper(letters[static_cast<size_t>(j)]);
        t->style.size = fontSize;
        letterTexts.push_back(t);
    }
    std::vector<int> indexes = Prefs::GetPanWordIndexes(world, subWorld, level);
    // The check also guards the loop below, which uses the stored values as subscripts without
    // testing them.
    if (!Pan::IsArrangement(indexes, n)) {
        indexes = SeededShuffle::Order(n, level);
        Prefs::SetPanWordIndexes(world, subWorld, level, indexes);
    }
    // indexes[k] names the letter that sits in slot k. With {2, 0, 1}, letter 2 goes to the top,
    // letter 0 to 210 degrees and letter 1 to 330.
    for (int k = 0; k < n; ++k)
        letterTexts[static_cast<size_t>(indexes[static_cast<size_t>(k)])]->node()->SetLocalPosition(
            letterLocalPositions[static_cast<size_t>(k)]);
}

void LevelButton::OnButtonClick() {
    GameState::currentLevel = level;
    CUtils::LoadScene(kPlayScreen, true);
    Dialog::PlayButton();
    // One of the three play tracks, at random; the same track keeps playing.
    if (Music::instance) {
        // The offset is added to Main_0's number, so the play tracks must stay consecutive in
        // Music::Type.
        auto track = static_cast<Music::Type>(static_cast<int>(Music::Type::Main_0) +
                                              CUtils::RandomRange(0, 2));
        Music::instance->Play(track);
    }
}
