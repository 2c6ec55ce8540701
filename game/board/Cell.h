#pragma once
// One letter square of a board line. Hidden it is an empty pale square;
// shown, its glyph holds `letter` on the accent colour. A cell never goes
// back to hidden. The glyph node (`letterText`) is authored for an 80-unit
// cell and scaled to the real size.

#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {
class Shape;
class Text;
}  // namespace engine

class Cell : public engine::Behaviour {
public:
    static constexpr float kAuthoredSize = 80;
    // Letter flight and pulse timings.
    static constexpr double kFlySeconds = 0.2;
    static constexpr double kPulseSeconds = 0.15;
    static constexpr float kPulseScale = 1.3f;
    // Sideways push of the flight's middle point, in world units.
    static constexpr float kFlyBend = -0.3f;

    engine::Text* letterText = nullptr;
    std::string letter;
    bool isShown = false;
    engine::Vec3 originLetterScale{1, 1, 1};
    // The square's face and its drop shadow (look only).
    engine::Shape* face = nullptr;
    engine::Node* shadow = nullptr;

    // Puts `letter` into the glyph.
    void ShowText();
    // Shown at once, without animation (restored progress).
    void Show();
    // The glyph flies from the word preview into the cell and pulses there.
    void Animate();
    // Shown and pulsed in place (a hint).
    void ShowHint();
    // Fits the look to an edge of `size` units.
    void FitLook(float size);

private:
    void Fill();
    void Pulse();
};
