// InputField: focus by a press (one field at a time), typed text to the
// focused field only, control characters and the character limit, UTF-8
// aware backspace, the password mask, focus lost when hidden or destroyed,
// and the caret.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/login/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "tests/support/Harness.h"

namespace {

using VelaPlugin::InputField;
using Type = InputField::ContentType;

// Drives two InputFields, one plain and one masked, by taps, typed text and direct calls, then
// checks what each one holds and what its child nodes show. SetUp installs the static
// onFocusChanged hook before it creates the fields, so focusLog receives the focus changes in
// order, with nullptr for a lost focus. The focus, the hook and the typing calls are static and
// shared by both fields, so typed text lands wherever the last press or Focus() put it.
class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputField::onFocusChanged = [this](InputField* f) { focusLog.push_back(f); };
        a = InputField::Create(h.root(), "A", {0, 300}, {700, 110}, "name");
        b = InputField::Create(h.root(), "B", {0, 0}, {700, 110}, "password", Type::Password);
    }
    // The hook captures this. Members are destroyed in reverse order, focusLog before h, so a
    // focus change during teardown would otherwise write into a dead vector.
    void TearDown() override { InputField::onFocusChanged = nullptr; }
    static engine::Vec2 Center(const engine::Node* n) {
        engine::RectF r = n->Rect();
        return n->WorldTransform().Apply({r.x + r.w / 2, r.y + r.h / 2});
    }
    // Reads the text as drawn, which may be masked or cut, unlike text().
    static std::string Shown(InputField* f) {
        return f->node()->Find("Text")->GetComponent<engine::Text>()->text;
    }
    static std::string Hint(InputField* f) {
        return f->node()->Find("Placeholder")->GetComponent<engine::Text>()->text;
    }

    testing_support::Harness h;
    InputField* a = nullptr;
    InputField* b = nullptr;
    std::vector<InputField*> focusLog;
};

TEST_F(InputFieldTest, APressFocusesOneFieldAtATime) {
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_FALSE(InputField::TypeText("x")) << "no field, the text is not taken";
    EXPECT_FALSE(InputField::Backspace());
    h.Tap(Center(a->node()));
    EXPECT_EQ(InputField::Focused(), a);
    EXPECT_TRUE(InputField::TypeText("alice"));
    h.Tap(Center(b->node()));
    EXPECT_EQ(InputField::Focused(), b);
    EXPECT_FALSE(a->focused());
    InputField::TypeText("pw");
    EXPECT_EQ(a->text(), "alice");
    EXPECT_EQ(b->text(), "pw");
    h.Tap({540, 1800});  // elsewhere: the focus stays
    EXPECT_EQ(InputField::Focused(), b);
    // Moving from a to b reports only b, with no nullptr in between, and the tap elsewhere adds no
    // entry.
    EXPECT_EQ(focusLog, (std::vector<InputField*>{a, b}));
}

TEST_F(InputFieldTest, TypingDropsControlsAndStopsAtTheLimit) {
    a->Focus();
    // The literal is split after \x7F because a hex escape takes in each hex digit that follows,
    // and the e would become part of it.
    InputField::TypeText(
        "ab\ncd\t\x7F"
        "e\u0085f");
    EXPECT_EQ(a->text(), "abcdef");
    a->characterLimit = 8;
    // Six characters are in, so a limit of 8 takes two of these three. In UTF-8 that makes 6 + 2 *
    // 3 = 12 bytes.
    InputField::TypeText("用户名");
    EXPECT_EQ(a->text(), "abcdef用户") << "the limit counts characters";
    EXPECT_EQ(InputField::CodePoints(a->text()), 8u);
    InputField::TypeText("z");
    EXPECT_EQ(a->text(), "abcdef用户");
    InputField::Backspace();
    EXPECT_EQ(a->text(), "abcdef用") << "a whole character goes";
    a->SetText("0123456789");
    EXPECT_EQ(a->text(), "01234567");
    std::vector<std::string> changes;
    a->onValueChanged = [&](const std::string& t) { changes.push_back(t); };
    InputField::Backspace();
    a->SetText("");
    InputField::Backspace();  // nothing left: no change
    EXPECT_EQ(changes, (std::vector<std::string>{"0123456", ""}));
}

TEST_F(InputFieldTest, ShowsThePlaceholderTheMaskAndTheTail) {
    EXPECT_EQ(Hint(a), "name");
    EXPECT_EQ(Shown(a), "");
    a->SetText("bob");
    EXPECT_EQ(Hint(a), "");
    EXPECT_EQ(Shown(a), "bob");
    b->SetText("p@ss12");
    EXPECT_EQ(b->text(), "p@ss12");
    EXPECT_EQ(b->DisplayText(), "••••••");
    EXPECT_EQ(Shown(b), "••••••");
    // Wider than the box: the end shows (headless: 0.6 em per character,
    // 46 units a character, 636 units of room -> 23 characters).
    a->SetText("abcdefghijklmnopqrstuvwxyz0123");
    // 0.6 * 46 = 27.6 units a character and 636 / 27.6 = 23.04, so 23 of the 30 characters fit and
    // a to g are cut.
    EXPECT_EQ(Shown(a), "hijklmnopqrstuvwxyz0123");
}

TEST_F(InputFieldTest, FocusGoesWhenHiddenOrDestroyed) {
    a->Focus();
    a->node()->SetActive(false);
    EXPECT_EQ(InputField::Focused(), nullptr);
    b->Focus();
    h.engine().Destroy(b->node());
    // Destruction is checked after a frame, while hiding the node dropped the focus at once.
    h.Step();
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_EQ(focusLog, (std::vector<InputField*>{a, nullptr, b, nullptr}));
}

TEST_F(InputFieldTest, TheCaretBlinksOnlyInTheFocusedField) {
    engine::Node* caret = a->node()->Find("Caret");
    h.Step();
    EXPECT_FALSE(caret->activeSelf());
    a->Focus();
    h.Step();
    EXPECT_TRUE(caret->activeSelf());
    // Just past one blink interval, so the check falls inside the hidden phase and not on its
    // edge.
    h.Run(InputField::kCaretBlinkSeconds + 0.1);
    EXPECT_FALSE(caret->activeSelf());
    InputField::TypeText("x");  // typing shows it again at once
    h.Step();
    EXPECT_TRUE(caret->activeSelf());
    const float before = caret->AnchoredPosition().x;
    InputField::TypeText("yz");
    EXPECT_GT(caret->AnchoredPosition().x, before) << "after the text";
    b->Focus();
    h.Step();
    EXPECT_FALSE(caret->activeSelf());
}

}  // namespace
