/*
 * Lays out the whole world map in one pass from the root's size and the saved unlock position.
 * Build creates the pages, which create their cards, and then wires the paging strip to the
 * arrows, the dots and the sky. Cards get their widgets here, while WorldItem fills in text and
 * lock state in its Start, working from sibling order. The order in which pages and cards are
 * added is therefore part of the data. Positions are computed once, for the orientation the root
 * has at build time.
 */
#include "game/screens/WorldMapScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/level/ConfigController.h"
#include "game/level/Const.h"
#include "game/level/LevelName.h"
#include "game/play/HeaderSmall.h"
#include "game/scene/Scenes.h"
#include "game/scene/ScreenKit.h"
#include "game/scene/Theme.h"
#include "game/screens/ButtonGotoScene.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/SnapScroll.h"
#include "game/screens/WorldController.h"
#include "game/screens/WorldItem.h"
#include "services/prefs/Prefs.h"
#include "ui/lang/Texts.h"

using engine::Node;
using engine::Shape;
using engine::Text;
using engine::Vec2;
using namespace ScreenKit;

namespace {

// A padlock drawn from shapes: the locked play icon.
Node* Padlock(Node* parent) {
    Node* n = CenterBox(parent, "PlayUnactive", {0, 0}, {110, 110});
    Fill(n, {0.54f, 0.59f, 0.66f, 0.25f}, 0, Shape::Kind::Ellipse);
    Fill(CenterBox(n, "Shackle", {0, 14}, {44, 50}), Theme::kLocked, 0, Shape::Kind::Ellipse)
        ->outline = 9;
    // The body spans -34 to 10 and is added after the shackle, which spans -11 to 39. It overlaps
    // the foot of the ring, so the upper part reads as an arch.
    Fill(CenterBox(n, "Body", {0, -12}, {58, 44}), Theme::kLocked, 10);
    return n;
}

// The play icon: an accent disc with a white triangle, or a check when done.
Node* PlayIcon(Node* parent, bool done) {
    Node* n = CenterBox(parent, "Play", {0, 0}, {110, 110});
    Fill(n, done ? Theme::kDone : Theme::kAccent, 0, Shape::Kind::Ellipse);
    Node* glyph = n->AddChild("Glyph");
    glyph->StretchToParent();
    // Shifts the triangle 5 units right of the disc's centre; the check mark stays centred.
    if (!done) glyph->SetAnchoredPosition({5, 0});
    Label(glyph, done ? "\u2714" : "\u25B6", done ? 60 : 54, Theme::kWhite);
    return n;
}

// A square size counts as portrait, since the comparison is strict.
bool Landscape(Vec2 size) {
    return size.x > size.y;
}

// Builds one card and hands its widgets to a WorldItem. The card must be a direct child of
// `items`, added in sub-world order, because WorldItem::Start reads its position from the sibling
// index and the page from two levels up.
void BuildCard(Node* items, int world, int subWorld, Vec2 pageSize) {
    using W = WorldMapScreen;
    const float width = Landscape(pageSize) ? W::kLandscapeCardWidth : W::kCardWidth;
    Node* card =
        Box(items, "WorldItem", W::CardCenter(subWorld, pageSize), {width, W::kCardHeight});
    Shadow(card, 44);
    Node* face = card->AddChild("Face");
    face->StretchToParent();
    Fill(face, Theme::kCard, 44)->raycastTarget = true;

    auto* item = card->AddComponent<WorldItem>();
    // Settles just the check or triangle and the progress colour; the locked look is left to
    // WorldItem::Start.
    const bool done = WorldItem::StatusOf(world, subWorld) == WorldItem::Status::Done;
    // Offsets are from the card's centre, so this keeps the badge 110 units inside the left edge
    // at either width: -340 on a 900 wide card, -320 on an 860 wide one.
    Node* badge = CenterBox(card, "NumberBack", {110 - width / 2, 0}, {130, 130});
    item->itemNumberBack = Fill(badge, Theme::World(world).skyBottom, 0, Shape::Kind::Ellipse);
    Node* number = badge->AddChild("Number");
    number->StretchToParent();
    item->itemNumber = Label(number, std::to_string(subWorld + 1), 66, Theme::kWhite);

    std::string title = LevelName::SubWorld(world, subWorld);
    Node* name = CenterBox(card, "SubWorldName", {-10, 34}, {480, 70});
    item->subWorldName = Label(name, title, 48, Theme::kInk);
    item->subWorldName->style.hAlign = engine::HAlign::Left;
    // One label serves both fields: as itemName it is dimmed when locked, as subWorldName its text
    // goes to GameState on a press.
    item->itemName = item->subWorldName;
    Node* progress = CenterBox(card, "Progress", {-10, -38}, {480, 60});
    // Starts empty; WorldItem::Start writes the progress text.
    item->processText = Label(progress, "", 42, done ? Theme::kDone : Theme::kMuted);
    item->processText->style.hAlign = engine::HAlign::Left;

    Node* icons = CenterBox(card, "Icons", {width / 2 - 100, 0}, {110, 110});
    // Both icons are built on the same spot, and WorldItem::Start activates one and hides the
    // other.
    item->play = PlayIcon(icons, done);
    item->playUnactive = Padlock(icons);
    auto* button = card->AddComponent<engine::Button>();
    // The raw pointer capture relies on the item and the button living on the same card node.
    button->AddOnClick([item] { item->OnButtonClick(); });
    item->button = button;
}

// Creates a page with a lower left origin, matching the coordinates CardCenter returns. It gets a
// size but no place along the strip here. The header is a sibling of "Items", so it does not shift
// the cards' sibling indexes.
Node* BuildPage(Node* content, int world, Vec2 size) {
    Node* page = content->AddChild("WorldPage");
    page->SetAnchors({0, 0}, {0, 0});
    page->SetPivot({0, 0});
    page->SetSize(size);
    const Vec2 headerAt =
        Landscape(size) ? Vec2{size.x / 2, WorldMapScreen::kLandscapeHeaderY} : Vec2{540, 1650};
    Node* header = Box(page, "Header", headerAt, {900, 150});
    Label(CenterBox(header, "World", {0, 40}, {900, 60}),
          Texts::Format("world.header", {std::to_string(world + 1)}), 46, {1, 1, 1, 0.85f});
    // The name's key is clamped to the themed worlds, so a page past the last of them repeats the
    // last name, while the number above it keeps counting.
    Label(CenterBox(header, "Name", {0, -30}, {900, 90}),
          Texts::Get("world.name." + std::to_string(std::clamp(world, 0, Theme::kWorldCount - 1))),
          76, Theme::kWhite);
    Node* items = page->AddChild("Items");
    items->StretchToParent();
    for (int s = 0; s < Const::NUM_SUBWORLD; ++s)
        BuildCard(items, world, s, size);
    return page;
}

// A round arrow button at the bottom edge.
engine::Button* Arrow(Node* root, const char* name, Vec2 at, const char* glyph) {
    Node* n = Box(root, name, at, {130, 130});
    Shadow(n, 0, Shape::Kind::Ellipse);
    Node* face = n->AddChild("Face");
    face->StretchToParent();
    Fill(face, Theme::kButtonFace, 0, Shape::Kind::Ellipse)->raycastTarget = true;
    Node* icon = n->AddChild("Icon");
    icon->StretchToParent();
    Label(icon, glyph, 110, Theme::kAccentDark);
    return n->AddComponent<engine::Button>();
}

}  // namespace

// In portrait the cards form one column: sub-world 0 is at y 1420 and sub-world 4 at 1420 - 4 *
// 250 = 420. On a 1920 wide landscape page the columns are at x 500 and 1420; with five cards the
// last has row 2 and column 0, so it goes to x 960, y 770 - 2 * 240 = 290.
Vec2 WorldMapScreen::CardCenter(int subWorld, Vec2 pageSize) {
    const auto s = static_cast<float>(subWorld);
    if (!Landscape(pageSize)) return {kCardX, kCardTopY - kCardStep * s};
    // Two to a row; an odd last card sits in the middle.
    const int row = subWorld / 2, column = subWorld % 2;
    // Column 0 on the final index means no partner follows in that row; an even card count never
    // meets this case.
    const bool alone = column == 0 && subWorld == Const::NUM_SUBWORLD - 1;
    const float x =
        pageSize.x / 2 + (alone ? 0.f : (static_cast<float>(column) - 0.5f) * kLandscapeColumnStep);
    return {x, kLandscapeCardTopY - kLandscapeCardStep * static_cast<float>(row)};
}

void WorldMapScreen::Build(engine::Engine& /*engine*/, Node* root) {
    Node* control = root->AddChild("WorldController");
    control->AddComponent<ConfigController>();
    auto* controller = control->AddComponent<WorldController>();
    controller->music = "Menu";

    // The unlocked world is capped at the last page, so a saved value beyond the map still opens
    // on an existing one.
    const int shown = std::min(Prefs::unlockedWorld(), Const::NUM_WORLD - 1);
    Shape* sky = Sky(root, shown);

    // The screen area: swipes anywhere off the cards turn the page.
    Node* mainUI = root->AddChild("MainUI");
    mainUI->StretchToParent();
    Fill(mainUI, {0, 0, 0, 0})->raycastTarget = true;
    Node* content = mainUI->AddChild("ScrollContent");
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    const Vec2 size = root->Size();
    const bool landscape = Landscape(size);
    // Pages are added in world order because WorldItem::Start takes the page's sibling index as
    // the world; any other child placed among them would shift it.
    for (int w = 0; w < Const::NUM_WORLD; ++w)
        BuildPage(content, w, size);
    auto* snap = mainUI->AddComponent<SnapScroll>();
    snap->content = content;
    snap->pageCount = Const::NUM_WORLD;
    controller->mainUI = mainUI;
    controller->scrollContent = content;
    controller->snapScroll = snap;

    // Top bar: back to the home screen (also the back key).
    auto* back = Pill<ButtonGotoScene>(root, "BackButton", {110, size.y - 90}, {150, 110}, "\u2039",
                                       Theme::kButtonFace, Theme::kAccentDark, 120);
    back->sceneIndex = Scenes::kHome;
    back->useBackKey = true;
    // The stars and a video for more, at the right of the top bar.
    HeaderSmall::Build(root);

    // Bottom bar: page arrows and dots.
    const float arrowY = landscape ? kLandscapeArrowY : kArrowY;
    Arrow(root, "PreviousPage", {120, arrowY}, "\u2039")->AddOnClick([snap] { snap->Previous(); });
    Arrow(root, "NextPage", {size.x - 120, arrowY}, "\u203A")->AddOnClick([snap] { snap->Next(); });
    std::vector<Shape*> dots;
    for (int w = 0; w < Const::NUM_WORLD; ++w) {
        // 4.5 is the middle of the indexes 0 to 9, which centres ten dots: they run from 198 left
        // of the middle to 198 right, 44 apart. Another page count needs another middle value.
        float x = size.x / 2 + 44 * (static_cast<float>(w) - 4.5f);
        dots.push_back(Fill(Box(root, "Dot", {x, arrowY}, {24, 24}), {1, 1, 1, 0.45f}, 0,
                            Shape::Kind::Ellipse));
    }
    // The sky and the dots follow the page.
    auto showPage = [sky, dots](int page) {
        const Theme::WorldLook& look = Theme::World(page);
        sky->color = look.skyBottom;
        sky->topColor = look.skyTop;
        // Every dot is rewritten on a change, so the previous page's dot loses its highlight
        // without being remembered. The lambda holds its own copy of the pointer list, as it
        // outlives Build.
        for (size_t i = 0; i < dots.size(); ++i) {
            bool on = static_cast<int>(i) == page;
            dots[i]->color = on ? Theme::kWhite : engine::Color{1, 1, 1, 0.45f};
            dots[i]->node()->SetLocalScale(on ? engine::Vec3{1.4f, 1.4f, 1}
                                              : engine::Vec3{1, 1, 1});
        }
    };
    // Called once by hand so that the sky and dots match the opening page without waiting for a
    // page change.
    showPage(shown);
    snap->onPageChanged = showPage;

    // The finger points at the play icon of the sub-world in progress.
    const Vec2 card = CardCenter(std::min(Prefs::unlockedSubWorld(), 4), size);
    // Repeats the icon offset used in BuildCard; the two have to change together or the finger
    // misses the icon.
    const float iconX = (landscape ? kLandscapeCardWidth : kCardWidth) / 2 - 100;
    // CardCenter measures from the lower left while the finger is placed from the middle, hence
    // the half sizes. For sub-world 0 on 1080x1920 this gives x 540 + 350 - 540 + 40 = 390 and y
    // 1420 - 960 - 95 = 365.
    controller->finger = Finger(root, {card.x + iconX - size.x / 2 + 40, card.y - size.y / 2 - 95});
    ScreenDialogs::Install(root);
}
