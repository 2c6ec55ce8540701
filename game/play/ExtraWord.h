#pragma once
// Collects bonus words on the play screen. A new one flies as text from
// `beginPoint` to `endPoint` (the bonus button), is remembered for the level
// ("extra_words_<w>_<s>_<l>", also on replays) and adds one to the game-wide
// bonus counter; one found before on this level only shows `existMessage`
// (fade in 0.3 s, hold 0.5 s, fade out 0.3 s). Which of the two a word is
// the board's Puzzle decides (Collect); `extraWords` keeps the saved list
// the Puzzle started from, grown by each new word.

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Context.h"

namespace engine {
class AlphaGroup;
class Text;
}  // namespace engine

class ExtraWord : public engine::Behaviour {
public:
    static constexpr double kFlySeconds = 0.3;
    static constexpr double kFlyFadeSeconds = 0.3;
    // Sideways push of the flight's middle point, in world units (to the left).
    static constexpr float kFlyBend = 0.4f;
    static constexpr double kMessageFadeSeconds = 0.3;
    static constexpr double kMessageHoldSeconds = 0.5;

    static constexpr engine::InstancePtr<ExtraWord> instance{};

    std::vector<std::string> extraWords;
    engine::Node* existMessage = nullptr;
    engine::AlphaGroup* existMessageCG = nullptr;
    engine::Node* beginPoint = nullptr;
    engine::Node* endPoint = nullptr;
    int world = 0, subWorld = 0, level = 0;
    bool isMessageShowing = false;
    engine::Text* flyText = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The bonus words saved for a level (in daily play: for the day played).
    static std::vector<std::string> Saved(int world, int subWorld, int level);

    // A swiped word that is not an answer but a bonus word (upper case).
    void ProcessWorld(const std::string& word);
    // A bonus word the board judged: new on this level, it flies and is
    // saved; found before, the message shows (not again while it shows).
    void Collect(const std::string& word, bool isNew);
    // Whether `word` was collected on this level before.
    bool IsCollected(const std::string& word) const;
    void AddNewExtraWord(const std::string& word);
    void ShowMessage();

private:
    void Fly(const std::string& word);
    // The bonus button swells a little as a word lands in it.
    void Pulse(engine::Node* target);
};
