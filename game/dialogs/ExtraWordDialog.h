#pragma once
// The bonus-word panel: the game-wide bonus counter against its target, and
// a claim once the counter reaches it. A claim takes one target off the
// counter, credits (target / 5) x 2 stars and flies that many stars from
// the claim button into the balance display (the object named
// "RubyBalance"). Each bonus word of the level is a pill that opens its
// definition. The first claim after eleven bonus words in all raises
// the target from 5 to 10 for good.

#include <string>
#include <vector>

#include "engine/Math.h"
#include "services/dialogs/Dialog.h"

class ExtraProgress;

class ExtraWordDialog : public Dialog {
public:
    static constexpr const char* kBalanceName = "RubyBalance";
    static constexpr double kBurstStagger = 0.1;
    static constexpr float kStarStartScale = 0.5f;
    static constexpr float kStarEndScale = 0.7f;
    static constexpr double kStarGrowSeconds = 0.3;
    // Star speed (world units per second) and the path's sideways push.
    static constexpr float kStarSpeed = 30;
    static constexpr float kBurstBend = -0.4f;

    engine::Node* claimTr = nullptr;
    ExtraProgress* extraProgress = nullptr;
    engine::Node* claimButton = nullptr;
    engine::Text* progressText = nullptr;
    int claimQuantity = 0;
    // The bonus words found on this level, and the claim button's label (look).
    engine::Text* wordsText = nullptr;
    engine::Text* claimLabel = nullptr;

    // The bonus-word pills: at most kWordRows rows in the words box.
    static constexpr size_t kWordRows = 3;
    static constexpr float kWordRowHeight = 66;
    static constexpr float kWordFontSize = 36;
    static constexpr float kWordCharWidth = 23;
    static constexpr float kWordPad = 44;
    static constexpr float kWordGap = 14;

    void Start() override;
    void Claim();
    void UpdateUI();

private:
    void StarBurst();
    void ShowWords(const std::vector<std::string>& words);
};
