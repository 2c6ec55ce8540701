/*
 * Builds the node trees of the definition, statistics and daily dialogs and registers their
 * builders with the controller. A builder makes the card, adds its parts and stores pointers to
 * them in the dialog, whose own code later fills in the changing texts and colours. Install stores
 * the functions without running them, so no dialog is built at that point.
 */
#include "game/dialogs/GameDialogTemplates.h"

#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/dialogs/DailyDialog.h"
#include "game/dialogs/DefinitionDialog.h"
#include "game/dialogs/StatsDialog.h"
#include "game/scene/Theme.h"
#include "services/dialogs/DialogController.h"
#include "ui/look/DialogLook.h"
#include "ui/lang/Texts.h"

using engine::Node;
using engine::Vec2;
using namespace DialogLook;

namespace GameDialogTemplates {
namespace {

// Returns the component so that callers can set wrapping and alignment, which are left at their
// defaults here.
engine::Text* Text(Node* parent, const char* name, Vec2 center, Vec2 size, float fontSize,
                   engine::Color color, bool bold) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    auto* t = n->AddComponent<engine::Text>();
    t->style.font = bold ? Theme::kBoldFont : Theme::kFont;
    t->style.size = fontSize;
    t->color = color;
    return t;
}

void CloseButton(Node* card, Dialog* d, Vec2 center) {
    PillButton(card, "Close", Texts::Get("dialog.close"), center, kNeutral,
               [d] {
                   Dialog::PlayButton();
                   d->Close();
               },
               {360, 120});
}

Dialog* MakeDefinition(Node* parent) {
    Node* card = nullptr;
    // MakeDialog hands the card back through its last argument; the parts below need it as their
    // parent.
    auto* d = MakeDialog<DefinitionDialog>(parent, "DefinitionDialog", {940, 1180}, &card);
    // Left blank because SetWord writes the word when the dialog is opened.
    d->wordText = Title(card, "");
    d->wordText->color = Theme::kAccentDark;
    d->bodyText =
        Text(card, "Definition", {0, 40}, {820, 820}, DefinitionDialog::kBodySize, kInk, false);
    // Wrapping turns a long entry into extra height, which SetWord compares with this box's 820
    // when it picks the type size.
    d->bodyText->style.wrap = true;
    d->bodyText->style.hAlign = engine::HAlign::Left;
    d->bodyText->style.vAlign = engine::VAlign::Top;
    CloseButton(card, d, {0, -480});
    return d;
}

Dialog* MakeStats(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<StatsDialog>(parent, "StatsDialog", {900, 1000}, &card);
    d->title = Title(card, Texts::Get("stats.title"));
    for (int i = 0; i < 5; ++i) {
        // Rows sit at 250, 130, 10, -110 and -230; at 100 high they leave gaps of 20.
        const float y = 250 - 120.f * static_cast<float>(i);
        Node* row = card->AddChild("Row");
        row->SetSize({780, 100});
        row->SetAnchoredPosition({0, y});
        auto* band = row->AddComponent<engine::Shape>();
        band->radius = 50;
        band->color = engine::Color::Hex(0xEEF2F7);
        auto* label = Text(row, "Label", {-90, 0}, {560, 90}, 44, kInk, false);
        label->style.hAlign = engine::HAlign::Left;
        // Labels and values are added in the same pass, so equal indexes in the two lists belong
        // to the same row.
        d->labels.push_back(label);
        auto* value = Text(row, "Value", {290, 0}, {160, 90}, 50, Theme::kAccentDark, true);
        value->style.hAlign = engine::HAlign::Right;
        d->values.push_back(value);
    }
    CloseButton(card, d, {0, -390});
    return d;
}

Dialog* MakeDaily(Node* parent) {
    Node* card = nullptr;
    auto* d = MakeDialog<DailyDialog>(parent, "DailyDialog", {980, 1500}, &card);
    d->title = Title(card, Texts::Get("daily.title"));
    d->monthText = Text(card, "Month", {0, 530}, {800, 80}, 50, kMuted, true);
    constexpr float kCell = 112, kGap = 12;
    // Column 3 is the centre at x = 0; columns 0 and 6 fall at -372 and 372.
    auto columnX = [](int c) { return (static_cast<float>(c) - 3) * (kCell + kGap); };
    // The text for weekday 0 heads the Monday column, matching DailyPuzzle::Weekday, which Refresh
    // uses to place the 1st.
    for (int c = 0; c < 7; ++c)
        Text(card, "Weekday", {columnX(c), 450}, {kCell, 60}, 34, kMuted, true)->text =
            Texts::Get("weekday." + std::to_string(c));
    for (int i = 0; i < DailyDialog::kCells; ++i) {
        // Cells run left to right, then down: cell 9 is row 1, column 2.
        const int row = i / 7, col = i % 7;
        Node* n = card->AddChild("Day");
        n->SetSize({kCell, kCell});
        // The sixth row is centred at 360 - 5 x 124 = -260, which leaves room for the streak text
        // at -420.
        n->SetAnchoredPosition({columnX(col), 360 - static_cast<float>(row) * (kCell + kGap)});
        DailyDialog::DayCell cell;
        cell.node = n;
        cell.face = n->AddComponent<engine::Shape>();
        cell.face->kind = engine::Shape::Kind::Ellipse;
        Node* ring = n->AddChild("Ring");
        ring->StretchToParent();
        cell.ring = ring->AddComponent<engine::Shape>();
        cell.ring->kind = engine::Shape::Kind::Ellipse;
        // Drawn as an outline so that the face stays visible inside it; Refresh colours it for
        // today and makes it transparent otherwise.
        cell.ring->outline = 7;
        cell.number = Text(n, "Number", {0, 0}, {kCell, kCell}, 44, kInk, true);
        // The order matters, because Refresh works out the day from the cell's index.
        d->cells.push_back(cell);
    }
    d->streakText = Text(card, "Streak", {0, -420}, {880, 80}, 46, Theme::kAccentDark, true);
    d->statusText = Text(card, "Status", {0, -500}, {880, 70}, 40, kMuted, false);
    Node* play = PillButton(card, "Play", Texts::Get("daily.play"), {-210, -630}, kPrimary,
                            [d] { d->PlayClick(); }, {400, 130});
    // Depends on PillButton naming its text node "Label". The pointer is kept because Refresh
    // switches the text between play and play again.
    d->playLabel = play->Find("Label")->GetComponent<engine::Text>();
    CloseButton(card, d, {230, -630});
    return d;
}

}  // namespace

void Install(DialogController& c) {
    // The slot is the DialogType value, so a builder must sit under the type whose class it makes:
    // DefinitionDialog::Open casts what it gets and opens nothing on a mismatch.
    c.baseDialogs[static_cast<size_t>(DialogType::Daily)] = MakeDaily;
    c.baseDialogs[static_cast<size_t>(DialogType::Stats)] = MakeStats;
    c.baseDialogs[static_cast<size_t>(DialogType::Definition)] = MakeDefinition;
}

}  // namespace GameDialogTemplates
