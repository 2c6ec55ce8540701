#pragma once
// InputField: a one-line text field for the framework's own screens (the
// account-service sign-in screen). The engine has pointer and back-key input
// only, no text or key events, so the field takes its typed text from
// whoever has it: a press on the field focuses it (one field at a time),
// and the platform layer (or a test) hands the typed text to the focused
// field through the class-wide TypeText / Backspace. onFocusChanged tells
// the platform when a field gains focus and when none has it any more (to
// start or stop its text input, or to raise a soft keyboard).
//
// The field keeps its text as UTF-8 and counts characters as code points.
// TypeText drops control characters (line breaks and tabs included) and
// everything past `characterLimit`. A password field shows one "•" per
// character. A text wider than the box shows its end (the caret's side).
// Focus goes when another field takes it, when the field is disabled or
// hidden, and when it is destroyed. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Context.h"
#include "engine/Math.h"
#include "engine/PointerHandler.h"

namespace engine {
class Node;
class Shape;
class Text;
}  // namespace engine

namespace VelaPlugin {

class InputField : public engine::Behaviour, public engine::PointerHandler {
public:
    enum class ContentType { Standard, Password };

    static constexpr const char* kMask = "\u2022";
    static constexpr double kCaretBlinkSeconds = 0.53;
    static constexpr float kPadding = 32;

    // A field under `parent`: a rounded box of `size` centred at `center`
    // (parent-local) with its text, placeholder and caret.
    static InputField* Create(engine::Node* parent, const std::string& name, engine::Vec2 center,
                              engine::Vec2 size, const std::string& placeholder,
                              ContentType type = ContentType::Standard);

    // The focused field, or null.
    static InputField* Focused() { return focused_; }
    // Hands typed text to the focused field; false when no field has focus.
    static bool TypeText(std::string_view utf8);
    // Removes the last character of the focused field; false when none has
    // focus (the key is then the platform's to use).
    static bool Backspace();
    // Called with the newly focused field, and with null when focus is gone.
    static constexpr engine::ContextValue<std::function<void(InputField*)>> onFocusChanged{};

    ContentType contentType = ContentType::Standard;
    size_t characterLimit = 32;
    std::string placeholder;
    // Runs after every change of the text (typing, backspace, SetText).
    std::function<void(const std::string&)> onValueChanged;

    const std::string& text() const { return text_; }
    // Sets the text (control characters removed, cut at the limit).
    void SetText(std::string_view value);
    // What the field shows: the text, masked for a password, or "".
    std::string DisplayText() const;

    bool focused() const { return focused_ == this; }
    void Focus();
    void Blur();

    // Appends to this field's text as typing would.
    void Insert(std::string_view utf8);
    void DeleteLast();

    // Number of code points of a UTF-8 text.
    static size_t CodePoints(std::string_view utf8);

    void Awake() override;
    void Update() override;
    // Until the caret blinks next while focused.
    double IdleTime() const override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerData&) override { Focus(); }

private:
    void Changed();
    void Refresh();

    static constexpr engine::InstancePtr<InputField> focused_{};
    std::string text_;
    engine::Shape* box_ = nullptr;
    engine::Text* label_ = nullptr;
    engine::Text* hint_ = nullptr;
    engine::Node* caret_ = nullptr;
    double blinkStart_ = 0;
};

}  // namespace VelaPlugin
