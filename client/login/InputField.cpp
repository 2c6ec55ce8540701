/*
 * Builds a one-line text box out of engine nodes and edits its UTF-8 text by whole code points.
 * Typed text arrives through the static TypeText and Backspace, which pass it to the one focused
 * field. An edit that alters the text ends in Changed, which restarts the caret blink, redraws and
 * then tells the listener. Refresh derives the look from text and focus, so a change of either
 * must be followed by it. Awake finds the child nodes by the names Create gives them, so the two
 * have to agree.
 */
#include "client/login/InputField.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Focusable.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "ui/look/DialogLook.h"

namespace VelaPlugin {

namespace {

constexpr engine::Color kFieldFill = engine::Color::Hex(0xF3F6FB);
constexpr float kTextSize = 46;
constexpr float kBorder = 4;

// UTF-8 continuation bytes have the top bits 10. In "•" (E2 80 A2) the masked bytes are C0, 80,
// 80, so only E2 starts a code point.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The code points of `utf8` without control characters (C0, DEL, C1).
std::string Printable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        // A group is at least one byte long, so the loop advances even on a stray continuation
        // byte.
        size_t len = 1;
        while (i + len < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i + len])))
            ++len;
        std::string_view cp = utf8.substr(i, len);
        auto first = static_cast<unsigned char>(cp[0]);
        // C1 controls are U+0080 to U+009F, encoded C2 80 to C2 9F. The bound 0xA0 keeps the
        // no-break space, C2 A0.
        bool control = (len == 1 && (first < 0x20 || first == 0x7F)) ||
                       (len == 2 && first == 0xC2 && static_cast<unsigned char>(cp[1]) < 0xA0);
        if (!control) out.append(cp);
        i += len;
    }
    return out;
}

// The first `n` code points of `utf8`.
std::string_view Prefix(std::string_view utf8, size_t n) {
    size_t i = 0;
    for (size_t count = 0; i < utf8.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(utf8[i]))) continue;
        // Stops at the lead byte of code point n + 1, so a character is not cut in half: "éa" with
        // n = 1 gives the two bytes of "é". The result is a view, so the caller's string must
        // outlive it.
        if (count == n) break;
        ++count;
    }
    return utf8.substr(0, i);
}

// `utf8` without its first code point.
std::string_view DropFirst(std::string_view utf8) {
    size_t i = utf8.empty() ? 0 : 1;
    while (i < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i])))
        ++i;
    return utf8.substr(i);
}

engine::Text* AddLabel(engine::Node* field, const std::string& name) {
    engine::Node* n = field->AddChild(name);
    n->StretchToParent();
    // With kPadding 32 the label is 64 narrower than the field, the same width that Refresh allows
    // the text.
    n->SetSizeDelta({-2 * InputField::kPadding, 0});
    auto* t = n->AddComponent<engine::Text>();
    t->style.size = kTextSize;
    t->style.hAlign = engine::HAlign::Left;
    return t;
}

}  // namespace

InputField* InputField::Create(engine::Node* parent, const std::string& name, engine::Vec2 center,
                               engine::Vec2 size, const std::string& placeholderText,
                               ContentType type) {
    engine::Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    auto* fill = n->AddComponent<engine::Shape>();
    fill->radius = 28;
    fill->color = kFieldFill;
    fill->raycastTarget = true;  // a press on the field focuses it
    engine::Node* border = n->AddChild("Border");
    border->StretchToParent();
    auto* ring = border->AddComponent<engine::Shape>();
    ring->radius = 28;
    ring->outline = kBorder;
    ring->color = DialogLook::kNeutral;
    AddLabel(n, "Placeholder")->color = DialogLook::kMuted.WithAlpha(0.7f);
    AddLabel(n, "Text")->color = DialogLook::kInk;
    engine::Node* caret = n->AddChild("Caret");
    caret->SetSize({4, kTextSize * 1.05f});
    caret->AddComponent<engine::Shape>()->color = DialogLook::kSecondary;
    caret->SetActive(false);
    // Added after the children, because Awake looks them up by name.
    auto* field = n->AddComponent<InputField>();
    // A remote reaches the field by focus; OK gives it the typing.
    n->AddComponent<engine::Focusable>()->onActivate = [field] { field->Focus(); };
    field->placeholder = placeholderText;
    field->contentType = type;
    // The placeholder and type are plain members that redraw nothing when set. Without this call
    // the hint would stay blank until the next edit or focus change.
    field->Refresh();
    return field;
}

void InputField::Awake() {
    if (engine::Node* border = node()->Find("Border")) box_ = border->GetComponent<engine::Shape>();
    if (engine::Node* t = node()->Find("Text")) label_ = t->GetComponent<engine::Text>();
    if (engine::Node* p = node()->Find("Placeholder")) hint_ = p->GetComponent<engine::Text>();
    caret_ = node()->Find("Caret");
    Refresh();
}

// Focus ------------------------------------------------------------------------

void InputField::Focus() {
    // The static pointer moves before the old field is redrawn, since Refresh reads it to choose
    // the border colour. The old field is not blurred, so the listener gets one call with the new
    // field and no null in between.
    if (focused_ == this) return;
    InputField* before = focused_;
    focused_ = this;
    if (before) before->Refresh();
    blinkStart_ = engine().time().unscaledTime;
    Refresh();
    if (onFocusChanged) onFocusChanged(this);
}

void InputField::Blur() {
    // An unfocused field must not clear another field's focus, for instance when OnDisable runs on
    // it.
    if (focused_ != this) return;
    focused_ = nullptr;
    Refresh();
    if (onFocusChanged) onFocusChanged(nullptr);
}

void InputField::OnDisable() {
    Blur();
}

// Gives up focus as Blur does but without Refresh, so no child component is touched during
// teardown. If OnDisable has already blurred the field, the listener is not told twice.
void InputField::OnDestroy() {
    if (focused_ != this) return;
    focused_ = nullptr;
    if (onFocusChanged) onFocusChanged(nullptr);
}

bool InputField::TypeText(std::string_view utf8) {
    // The result says whether a field had focus, not whether the text changed: a full field still
    // returns true.
    if (!focused_) return false;
    focused_->Insert(utf8);
    return true;
}

bool InputField::Backspace() {
    if (!focused_) return false;
    focused_->DeleteLast();
    return true;
}

// Text -------------------------------------------------------------------------

size_t InputField::CodePoints(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8)
        n += !IsContinuation(static_cast<unsigned char>(c));
    return n;
}

void InputField::SetText(std::string_view value) {
    std::string clean = Printable(value);
    // Prefix returns a view into `clean`, hence the named local and the copy.
    text_ = std::string(Prefix(clean, characterLimit));
    Changed();
}

void InputField::Insert(std::string_view utf8) {
    std::string clean = Printable(utf8);
    size_t have = CodePoints(text_);
    // Returning here also keeps the unsigned subtraction below from wrapping when the limit was
    // lowered under the present length. With 30 of 32 characters used, at most 2 more are
    // appended.
    if (clean.empty() || have >= characterLimit) return;
    text_ += Prefix(clean, characterLimit - have);
    Changed();
}

void InputField::DeleteLast() {
    if (text_.empty()) return;
    // Steps back from the last byte to its lead byte, then erases from there, so a three-byte
    // character goes in one press.
    size_t i = text_.size() - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(text_[i])))
        --i;
    text_.erase(i);
    Changed();
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password) return text_;
    std::string masked;
    for (size_t i = 0, n = CodePoints(text_); i < n; ++i)
        masked += kMask;
    return masked;
}

void InputField::Changed() {
    // Restarting the blink shows the caret right after an edit. The listener comes last and finds
    // the field already redrawn.
    blinkStart_ = engine().time().unscaledTime;
    Refresh();
    if (onValueChanged) onValueChanged(text_);
}

// Look -------------------------------------------------------------------------

void InputField::Refresh() {
    if (box_) box_->color = focused() ? DialogLook::kSecondary : DialogLook::kNeutral;
    if (hint_) hint_->text = text_.empty() ? placeholder : "";
    if (!label_) return;
    // The end of a text too wide for the box.
    const float room = node()->Size().x - 2 * kPadding;
    std::string shown = DisplayText();
    std::string_view tail = shown;
    label_->text = shown;
    // Drops one code point from the front and measures again until the rest fits or nothing is
    // left. A field 400 wide has room for 336.
    while (!tail.empty() && label_->PreferredSize().x > room) {
        tail = DropFirst(tail);
        label_->text = std::string(tail);
    }
    if (caret_) {
        // Positions count from the field's centre. With width 400 and text 100 wide the caret is
        // at -200 + 32 + 100 + 4 = -64.
        const float width = label_->text.empty() ? 0 : label_->PreferredSize().x;
        caret_->SetAnchoredPosition({-node()->Size().x / 2 + kPadding + width + 4, 0});
    }
}

double InputField::IdleTime() const {
    if (!caret_ || !focused()) return Behaviour::IdleTime();
    double t = engine().time().unscaledTime - blinkStart_;
    // Time left until the caret toggles: 0.7 s after the start, 0.7 mod 0.53 is 0.17, so 0.36 s
    // remain.
    return kCaretBlinkSeconds - std::fmod(t, kCaretBlinkSeconds);
}

void InputField::Update() {
    if (!caret_) return;
    bool on = false;
    if (focused()) {
        double t = engine().time().unscaledTime - blinkStart_;
        // A full cycle is 1.06 s with the caret on in the first half: on at 0.2 s, off at 0.7 s,
        // on again at 1.2 s.
        on = std::fmod(t, 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    }
    if (caret_->activeSelf() != on) caret_->SetActive(on);
}

}  // namespace VelaPlugin
