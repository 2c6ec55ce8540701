#pragma once
// The letter wheel: the level's letters evenly spaced on a circle of radius
// RADIUS around `centerPoint` (slot 0 at the top, then counter-clockwise).
// `indexes` is the arrangement: slot k shows letter word[indexes[k]]. It is
// saved per level ("pan_word_indexes_v2_<w>_<s>_<l>"), made on first sight
// with the seeded shuffle (seed: the level index), and replaced by the
// shuffle button. Joined slots are marked by accent circles.

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Math.h"
#include "game/level/GameLevel.h"

namespace engine {
class Shape;
class Text;
}  // namespace engine

class TextPreview;

class Pan : public engine::Behaviour {
public:
    static constexpr float RADIUS = 90;
    static constexpr double kShuffleSeconds = 0.15;
    // Letters are tilted by a whole number of degrees in -10..9.
    static constexpr int kTiltMin = -10;
    static constexpr int kTiltMax = 9;
    // The slot positions' depth, matched by the pointer's.
    static constexpr float kDepth = 90;

    static constexpr engine::InstancePtr<Pan> instance{};

    int numLetters = 0;
    std::string panWord;
    GameLevel gameLevel;
    std::vector<engine::Vec3> letterPositions;       // world, slot order
    std::vector<engine::Vec3> letterLocalPositions;  // centre-local, slot order
    std::vector<engine::Text*> letterTexts;          // word order
    std::vector<int> indexes;
    int world = 0, subWorld = 0, level = 0;
    engine::Node* centerPoint = nullptr;
    TextPreview* textPreview = nullptr;

    // Records the current position of the game.
    void Awake() override;
    void OnDestroy() override;

    void Load(const GameLevel& gameLevel);
    void Shuffle();
    // panWord from indexes, handed upper-cased to the preview.
    void GetPanWord();
    // A new arrangement different from the current one, then GetPanWord().
    void GetShuffeWord();
    // Marks the joined slots (empty: none).
    void SetJoined(const std::vector<int>& slots);
    // The slot letter j sits on.
    int SlotOf(int letter) const;
    // Brings letterPositions (and the chain's copy) up to date when the
    // wheel has moved on the screen since (a resized window refits the
    // screen); the swipe calls it every frame.
    void RefreshPositions();

    // Whether `values` is a permutation of 0..n-1.
    static bool IsArrangement(const std::vector<int>& values, int n);

private:
    void PlaceGlyphs();
    std::vector<engine::Shape*> highlights_;  // slot order
    engine::Affine placedAt_;                 // centerPoint's world transform at the last placing
};
