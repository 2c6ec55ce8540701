#pragma once
// CommonTip: the short toast of the framework screens. One shared instance
// is made on demand from the UI resource "UI/CommonTip" on the tips layer
// (UI::ModTip). Showing a text fades the tip in over 0.2 s, keeps it for
// 1.2 s, fades it out over 0.6 s (ease-out sine), then hides it. A text
// shown while the tip is up replaces it and starts the timing again.

#include <string>

#include "engine/Context.h"
#include "engine/Scheduler.h"
#include "ui/stack/UIBehaviour.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class CommonTip : public UIBehaviour {
public:
    static constexpr const char* kPath = "UI/CommonTip";
    static constexpr double kFadeIn = 0.2;
    static constexpr double kStay = 1.2;
    static constexpr double kFadeOut = 0.6;

    // The shared tip, or null before the first Show (or after its layer went).
    static constexpr engine::InstancePtr<CommonTip> instance{};

    // Shows `text` on the tips layer; logs and does nothing without one.
    static void Show(const std::string& text);
    // Registers the default look at kPath unless the app registered its own.
    static void RegisterTemplate();
    // The default look: a dark rounded plate with a white text.
    static engine::Node* Build(engine::Node* parent);

    void ShowText(const std::string& text);
    bool IsShowing() const;
    float Alpha() const;
    const std::string& CurrentText() const;

    void OnDestroy() override;

private:
    engine::Text* Label() const;
    engine::ActionId sequence_ = 0;
};
