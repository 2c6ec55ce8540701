/*
 * Builds the puzzle's reusable pieces in code: each maker adds a fresh node tree under the given
 * parent and returns the component, already wired to its parts, that the caller works with. Create
 * stores these makers in the registry's function fields, which are empty until then, and adds the
 * fly layer. Awake publishes the registry as the shared instance and OnDestroy withdraws it.
 */
#include "game/scene/SceneTemplates.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "game/board/Cell.h"
#include "game/board/LineWord.h"
#include "game/level/ConfigController.h"
#include "game/play/RubyFly.h"
#include "game/scene/Theme.h"
#include "game/select/LevelButton.h"
#include "services/stars/StarGlyph.h"

using engine::Node;
using engine::Shape;
using engine::Text;

namespace {

// Has to stay higher than the order of any canvas that a flight must pass over.
constexpr int kFlyLayerOrder = 60;

// Sets only the look; the characters are left to whoever receives the returned text.
Text* Glyph(Node* n, float size, engine::Color color) {
    auto* t = n->AddComponent<Text>();
    t->style.font = Theme::kBoldFont;
    t->style.size = size;
    t->color = color;
    return t;
}

// A wheel letter: a large dark upper-case glyph, in wheel-centre units.
Text* MakeLetter(Node* parent) {
    Node* n = parent->AddChild("Letter");
    n->SetSize({64, 64});
    // The size is read from the config on each call, so a new config value reaches letters made
    // after it.
    return Glyph(n, static_cast<float>(ConfigController::Config().fontSizeInDiskMainScene),
                 Theme::kWheelLetter);
}

// A board cell: a rounded square over a soft shadow, with the glyph box of
// an 80-unit cell in the middle. LineWord sizes it.
Cell* MakeCell(Node* parent) {
    Node* n = parent->AddChild("Cell");
    n->SetSize({Cell::kAuthoredSize, Cell::kAuthoredSize});
    Node* shadow = n->AddChild("Shadow");
    shadow->StretchToParent();
    auto* s = shadow->AddComponent<Shape>();
    s->color = Theme::kShadow;
    Node* faceNode = n->AddChild("Face");
    faceNode->StretchToParent();
    auto* face = faceNode->AddComponent<Shape>();
    face->color = Theme::kCellHidden;
    Node* glyph = n->AddChild("Letter");
    glyph->SetSize({Cell::kAuthoredSize, Cell::kAuthoredSize});
    auto* cell = n->AddComponent<Cell>();
    // The cell keeps pointers to its own children, so they have to live as long as it does.
    cell->letterText =
        Glyph(glyph, static_cast<float>(ConfigController::Config().fontSizeInCellMainScene),
              Theme::kWhite);
    cell->face = face;
    cell->shadow = shadow;
    cell->FitLook(Cell::kAuthoredSize);
    return cell;
}

LineWord* MakeLineWord(Node* parent) {
    return parent->AddChild("LineWord")->AddComponent<LineWord>();
}

// The component sits on the star's own node, so RubyFly shrinks and destroys the whole star on
// arrival.
RubyFly* MakeRubyFly(Node* parent) {
    return SceneTemplates::StarIcon(parent, 110)->AddComponent<RubyFly>();
}

// A level tile: the mini wheel on a translucent disc, the number below, a
// ring around the face for the current level.
LevelButton* MakeLevelButton(Node* parent) {
    Node* n = parent->AddChild("LevelButton");
    n->SetSize({226, 276});
    auto* face = n->AddComponent<Shape>();
    face->radius = 44;
    face->color = Theme::kButtonFace;
    face->raycastTarget = true;
    Node* ringNode = n->AddChild("Ring");
    ringNode->SetSize({226, 276});
    auto* ring = ringNode->AddComponent<Shape>();
    ring->radius = 44;
    ring->outline = 9;
    // Alpha 0 keeps the ring invisible on a new tile; its shape is handed to LevelButton below.
    ring->color = {1, 1, 1, 0};
    Node* disc = n->AddChild("Disc");
    disc->SetSize({170, 170});
    // The disc's lower edge is at 33 - 85 = -52 and the number's upper edge at -100 + 35 = -65,
    // which leaves a gap of 13.
    disc->SetAnchoredPosition({0, 33});
    auto* d = disc->AddComponent<Shape>();
    d->kind = Shape::Kind::Ellipse;
    d->color = {1, 1, 1, 0.55f};
    Node* center = n->AddChild("CenterPoint");
    // The same 33 as the disc, so both have to move together. At scale 1.55 a point 54 units out
    // lands 83.7 from the centre, just inside the disc's radius of 85.
    center->SetLocalPosition({0, 33});
    center->SetLocalScale({1.55f, 1.55f, 1});
    Node* number = n->AddChild("Number");
    number->SetSize({200, 70});
    number->SetAnchoredPosition({0, -100});
    auto* b = n->AddComponent<engine::Button>();
    auto* lb = n->AddComponent<LevelButton>();
    lb->levelText = Glyph(number, 52, Theme::kInk);
    lb->centerPoint = center;
    lb->background = face;
    lb->ring = ring;
    lb->disc = d;
    lb->button = b;
    // The raw pointer holds because the button and the LevelButton share one node.
    b->AddOnClick([lb] { lb->OnButtonClick(); });
    return lb;
}

}  // namespace

void SceneTemplates::Awake() {
    instance = this;
}

void SceneTemplates::OnDestroy() {
    // Clears the instance only if it is still this one; if another registry has taken its place,
    // that one must stay reachable.
    if (instance == this) instance = nullptr;
}

Node* SceneTemplates::StarIcon(Node* parent, float size) {
    return StarGlyph::Make(parent, size);
}

SceneTemplates* SceneTemplates::Create(Node* parent) {
    Node* n = parent->AddChild("SceneTemplates");
    n->StretchToParent();
    auto* t = n->AddComponent<SceneTemplates>();
    t->letter = MakeLetter;
    t->cell = MakeCell;
    t->lineWord = MakeLineWord;
    t->rubyFly = MakeRubyFly;
    t->levelButton = MakeLevelButton;
    Node* fly = n->AddChild("FlyLayer");
    fly->StretchToParent();
    fly->AddComponent<engine::Canvas>()->sortingOrder = kFlyLayerOrder;
    t->textFlyTransform = fly;
    return t;
}
