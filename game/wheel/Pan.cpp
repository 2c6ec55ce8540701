/*
 * Lays out the wheel: slot centres on a circle, one glyph per letter and a highlight circle per
 * slot. Two numberings meet here: indexes[slot] gives the letter in that slot, and SlotOf goes the
 * other way. Load builds the wheel and restores or makes the arrangement, GetPanWord spells it
 * out, and Shuffle changes and saves it. LineDrawer works on a copy of the slot centres, which
 * Load and RefreshPositions hand over, and calls SetJoined to mark the joined slots.
 */
#include "game/wheel/Pan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/Focusable.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "game/level/ConfigController.h"
#include "game/puzzle/Letters.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/Theme.h"
#include "game/wheel/LineDrawer.h"
#include "game/wheel/SeededShuffle.h"
#include "game/wheel/TextPreview.h"
#include "services/dialogs/Dialog.h"
#include "services/prefs/GameState.h"
#include "services/prefs/Prefs.h"
#include "services/utils/CUtils.h"
#include "services/utils/Timer.h"

namespace {

// An angle in degrees between kTiltMin and kTiltMax, turned into radians for the node's rotation.
float RandomTilt() {
    return static_cast<float>(CUtils::RandomRange(Pan::kTiltMin, Pan::kTiltMax)) *
           std::numbers::pi_v<float> / 180.f;
}

}  // namespace

void Pan::Awake() {
    instance = this;
    world = GameState::currentWorld;
    subWorld = GameState::currentSubWorld;
    level = GameState::currentLevel;
}

void Pan::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// True when values holds each number from 0 to n - 1 exactly once. For n = 3, {2, 0, 1} passes,
// while {0, 0, 1} and {0, 1} fail.
bool Pan::IsArrangement(const std::vector<int>& values, int n) {
    if (static_cast<int>(values.size()) != n) return false;
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (int v : values) {
        if (v < 0 || v >= n || seen[static_cast<size_t>(v)]) return false;
        seen[static_cast<size_t>(v)] = true;
    }
    return true;
}

void Pan::RefreshPositions() {
    if (!centerPoint || letterLocalPositions.size() != letterPositions.size()) return;
    const engine::Affine toWorld = centerPoint->WorldTransform();
    // LineDrawer asks on every frame that shows no dialog, so an unmoved wheel stops here.
    if (toWorld == placedAt_) return;
    placedAt_ = toWorld;
    for (size_t k = 0; k < letterLocalPositions.size(); ++k) {
        engine::Vec2 w = toWorld.Apply(letterLocalPositions[k].xy());
        letterPositions[k] = {w.x, w.y, kDepth};
    }
    if (LineDrawer::instance) LineDrawer::instance->letterPositions = letterPositions;
}

int Pan::SlotOf(int letter) const {
    auto it = std::find(indexes.begin(), indexes.end(), letter);
    return it == indexes.end() ? -1 : static_cast<int>(it - indexes.begin());
}

void Pan::Load(const GameLevel& lvl) {
    gameLevel = lvl;
    std::vector<std::string> letters = Letters::Split(lvl.WheelLetters());
    numLetters = static_cast<int>(letters.size());
    const int n = numLetters;

    // Slot centres, and a hidden marker circle behind each slot.
    letterLocalPositions.clear();
    letterPositions.clear();
    engine::Affine toWorld = centerPoint->WorldTransform();
    placedAt_ = toWorld;
    for (int k = 0; k < n; ++k) {
        // Slot 0 is at a quarter turn and the rest follow at equal steps. With four letters the
        // slots lie at (0, R), (-R, 0), (0, -R) and (R, 0), where R is RADIUS.
        float a = std::numbers::pi_v<float> / 2 +
                  static_cast<float>(k) * 2 * std::numbers::pi_v<float> / static_cast<float>(n);
        engine::Vec3 local{std::cos(a) * RADIUS, std::sin(a) * RADIUS, 0};
        engine::Vec2 w = toWorld.Apply(local.xy());
        letterLocalPositions.push_back(local);
        letterPositions.push_back({w.x, w.y, kDepth});

        engine::Node* h = centerPoint->AddChild("Joined" + std::to_string(k));
        h->SetSize({2 * Theme::kJoinedRadius, 2 * Theme::kJoinedRadius});
        h->SetLocalPosition(local);
        auto* circle = h->AddComponent<engine::Shape>();
        circle->kind = engine::Shape::Kind::Ellipse;
        circle->color = Theme::kAccent;
        circle->visible = false;
        highlights_.push_back(circle);
    }
    if (LineDrawer::instance) LineDrawer::instance->letterPositions = letterPositions;

    SceneTemplates* templates = SceneTemplates::instance;
    const float fontSize = static_cast<float>(ConfigController::Config().fontSizeInDiskMainScene);
    for (int j = 0; j < n && templates && templates->letter; ++j) {
        engine::Text* t = templates->letter(centerPoint);
        engine::Node* g = t->node();
        g->SetLocalScale({1, 1, 1});
        g->SetLocalRotation(RandomTilt());
        t->text = Letters::Upper(letters[static_cast<size_t>(j)]);
        t->style.size = fontSize;
        letterTexts.push_back(t);
        // A focus target of its own: OK joins it (see LineDrawer).
        auto* f = g->AddComponent<engine::Focusable>();
        f->hitArea = node()->Find("Disc");
        f->size = {2 * Theme::kJoinedRadius + 10, 2 * Theme::kJoinedRadius + 10};
        f->preferred = j == 0;
        // The glyph keeps its letter number j while shuffles move it, so its slot is looked up at
        // the moment of the press.
        f->onActivate = [this, j] {
            if (LineDrawer::instance) LineDrawer::instance->KeyJoin(SlotOf(j));
        };
    }

    indexes = Prefs::GetPanWordIndexes(world, subWorld, level);
    // A stored order that does not fit the letter count is replaced by one seeded with the level
    // number, and that one is stored for the next load.
    if (!IsArrangement(indexes, n)) {
        indexes = SeededShuffle::Order(n, level);
        Prefs::SetPanWordIndexes(world, subWorld, level, indexes);
    }
    GetPanWord();
    Timer::Schedule(this, 0, [this] { PlaceGlyphs(); });
}

void Pan::PlaceGlyphs() {
    for (size_t j = 0; j < letterTexts.size(); ++j) {
        int slot = SlotOf(static_cast<int>(j));
        if (slot >= 0)
            letterTexts[j]->node()->SetLocalPosition(
                letterLocalPositions[static_cast<size_t>(slot)]);
    }
}

// With the letters C, A, T and indexes {2, 0, 1}, panWord becomes TCA and SlotOf(0) is 1.
// LineDrawer reads the slot letters from panWord, so this must run after a change of indexes.
void Pan::GetPanWord() {
    std::vector<std::string> letters = Letters::Split(gameLevel.WheelLetters());
    panWord.clear();
    for (int i : indexes)
        if (i >= 0 && i < static_cast<int>(letters.size()))
            panWord += letters[static_cast<size_t>(i)];
    if (textPreview) textPreview->word = Letters::Upper(panWord);
}

void Pan::GetShuffeWord() {
    std::vector<int> before = indexes;
    // Repeats until the order differs, so it would never end with fewer than two letters; Shuffle
    // checks that first.
    do {
        SeededShuffle::Shuffle(indexes, std::nullopt);
    } while (indexes == before);
    GetPanWord();
}

void Pan::Shuffle() {
    // Two letters are the fewest that can change places.
    if (numLetters < 2) return;
    // A word being spelled by keys is dropped: its letters move away.
    if (LineDrawer::instance) LineDrawer::instance->KeyClear();
    GetShuffeWord();
    Prefs::SetPanWordIndexes(world, subWorld, level, indexes);
    for (size_t j = 0; j < letterTexts.size(); ++j) {
        engine::Node* g = letterTexts[j]->node();
        // indexes already holds the new order, so this is the slot the glyph is heading for.
        int slot = SlotOf(static_cast<int>(j));
        engine().scheduler().Run(
            engine::Tween::Move(g, letterLocalPositions[static_cast<size_t>(slot)],
                                kShuffleSeconds),
            this);
        g->SetLocalRotation(RandomTilt());
    }
    Dialog::PlayButton();
}

// Sets each slot afresh, so an empty list turns the highlights off. The circle belongs to slot k,
// the glyph to letter indexes[k]: with {2, 0, 1}, joining slot 0 whitens letterTexts[2].
void Pan::SetJoined(const std::vector<int>& slots) {
    for (size_t k = 0; k < highlights_.size(); ++k) {
        bool on = std::find(slots.begin(), slots.end(), static_cast<int>(k)) != slots.end();
        highlights_[k]->visible = on;
        if (k < indexes.size() && indexes[k] >= 0 &&
            indexes[k] < static_cast<int>(letterTexts.size()))
            letterTexts[static_cast<size_t>(indexes[k])]->color =
                on ? Theme::kWhite : Theme::kWheelLetter;
    }
}
