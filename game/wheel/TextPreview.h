#pragma once
// The word being swiped, shown above the wheel on a coloured plate. The
// plate's colour tells the verdict on release (answer, already found,
// rejected; a bonus word keeps the swiping colour), then the preview fades
// out. The behaviour sits on the preview's root; `content` is the group
// that is shown, hidden and faded.

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Math.h"
#include "engine/Scheduler.h"

namespace engine {
class Text;
}

class TextPreview : public engine::Behaviour {
public:
    static constexpr double kFadeOutSeconds = 0.4;
    // The plate is this much wider than the text.
    static constexpr float kPlatePadding = 50;
    // A rejected or repeated word shakes sideways for a moment.
    static constexpr double kShakeSeconds = 0.35;
    static constexpr float kShakeWidth = 26;

    static constexpr engine::InstancePtr<TextPreview> instance{};

    engine::Node* content = nullptr;
    engine::Node* backgroundRT = nullptr;
    engine::Node* textRT = nullptr;
    std::string word;  // wheel letters in slot order, upper case
    engine::Text* text = nullptr;
    engine::Color answerColor, wrongColor, existColor, defaultColor;

    void Awake() override;
    void OnDestroy() override;

    // The letters of the joined slots, in joining order (reversed for a
    // right-to-left script); the plate follows the text's width.
    void SetIndexes(const std::vector<int>& slots);
    void SetText(const std::string& value);
    std::string GetText() const;
    // Shown only when asked and the text is not empty.
    void SetActive(bool on);
    void FadeIn();
    void FadeOut();
    void SetAnswerColor() { SetPlateColor(answerColor); }
    void SetWrongColor() { SetPlateColor(wrongColor); }
    void SetExistColor() { SetPlateColor(existColor); }
    void SetDefaultColor() { SetPlateColor(defaultColor); }
    void OnUpdate(float alpha);
    // Shakes the preview sideways (kShakeSeconds, dying away).
    void Shake();
    bool IsShaking() const { return shake_ != 0; }

private:
    void SetPlateColor(engine::Color c);
    engine::ActionId fade_ = 0;
    engine::ActionId shake_ = 0;
};
