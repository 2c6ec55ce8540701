#include "game/scene/ScreenKit.h"

#include <cmath>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/Theme.h"
#include "game/screens/BackgroundChanger.h"
#include "services/stars/CurrencyBallance.h"
#include "ui/fit/ScreenFit.h"

using engine::Node;
using engine::Shape;
using engine::Vec2;

namespace ScreenKit {
namespace {

// Keeps the filler edges of the screen's fit in the tone of its sky, also
// when the sky changes (the world map's pages).
class EdgeTint : public engine::Behaviour {
public:
    Shape* sky = nullptr;
    UI::ScreenFit* fit = nullptr;

    void Start() override { Apply(); }
    void Update() override { Apply(); }

    void Apply() {
        if (!sky || !fit) return;
        const engine::Color top = Deep(sky->gradient ? sky->topColor : sky->color);
        const engine::Color bottom = Deep(sky->color);
        auto edges = fit->EdgeShapes();
        for (size_t i = 0; i < edges.size(); ++i) {
            Shape* e = edges[i];
            if (!e) continue;
            const bool side = i < 2;  // left and right span the whole height
            e->gradient = side;
            e->color = side ? bottom : i == 2 ? top : bottom;
            e->topColor = top;
        }
    }

    // The sky's colour, darker: the bars frame the playable area.
    static engine::Color Deep(engine::Color c) {
        return {c.r * 0.62f, c.g * 0.62f, c.b * 0.66f, 1};
    }
};

}  // namespace

Node* Box(Node* parent, const char* name, Vec2 center, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchors({0, 0}, {0, 0});
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    return n;
}

Node* TopBox(Node* parent, const char* name, float x, float fromTop, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchors({0, 1}, {0, 1});
    n->SetSize(size);
    n->SetAnchoredPosition({x, -fromTop});
    return n;
}

Node* CenterBox(Node* parent, const char* name, Vec2 offset, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(offset);
    return n;
}

engine::Text* Label(Node* n, const std::string& s, float size, engine::Color c, const char* font) {
    auto* t = n->AddComponent<engine::Text>();
    t->text = s;
    t->style.font = font ? font : Theme::kBoldFont;
    t->style.size = size;
    t->color = c;
    return t;
}

Shape* Fill(Node* n, engine::Color c, float radius, Shape::Kind kind) {
    auto* s = n->AddComponent<Shape>();
    s->kind = kind;
    s->color = c;
    s->radius = radius;
    return s;
}

void Shadow(Node* n, float radius, Shape::Kind kind, float drop) {
    Node* s = n->AddChild("Shadow");
    s->StretchToParent();
    s->SetAnchoredPosition({0, -drop});
    Fill(s, Theme::kShadow, radius, kind);
}

Shape* Sky(Node* root, int world) {
    Node* bg = root->AddChild("Background");
    bg->StretchToParent();
    const Theme::WorldLook& look = Theme::World(world);
    auto* sky = Fill(bg, look.skyBottom);
    sky->gradient = true;
    sky->topColor = look.skyTop;
    auto* changer = bg->AddComponent<BackgroundChanger>();
    changer->pictures = BackgroundChanger::WorldPictures(world);
    changer->target = sky;
    // Soft light spots for depth, as on the play screen.
    const struct {
        Vec2 c;
        float r, a;
    } spots[] = {{{160, 1500}, 260, 0.08f}, {{960, 1250}, 340, 0.06f}, {{880, 240}, 300, 0.07f}};
    // Placed for the portrait column, spread over a landscape layout.
    const Vec2 size = root->Size();
    const Vec2 spread = size.x > size.y ? Vec2{size.x / 1080, size.y / 1920} : Vec2{1, 1};
    for (const auto& s : spots)
        Fill(Box(bg, "Spot", {s.c.x * spread.x, s.c.y * spread.y}, {2 * s.r, 2 * s.r}),
             {1, 1, 1, s.a}, 0, Shape::Kind::Ellipse);
    // On a fitted screen, the filler bars take the sky's tone.
    if (auto* fit = root->GetComponentInParent<UI::ScreenFit>()) {
        auto* tint = bg->AddComponent<EdgeTint>();
        tint->sky = sky;
        tint->fit = fit;
        tint->Apply();
    }
    return sky;
}

Node* Finger(Node* parent, Vec2 localPosition) {
    Node* n = parent->AddChild("Finger");
    n->SetSize({140, 180});
    n->SetAnchoredPosition(localPosition);
    Node* hand = n->AddChild("Hand");
    hand->SetSize({140, 180});
    hand->SetLocalRotation(0.45f);  // the fingertip leans to the upper left
    // A pointing hand from rounded shapes: a dark rim under each white part
    // keeps it readable on light and dark backgrounds alike.
    const struct {
        Vec2 c, size;
        float radius;
    } parts[] = {
        {{-8, 42}, {46, 116}, 23},   // index finger
        {{14, -34}, {104, 96}, 36},  // palm
        {{-42, -22}, {40, 72}, 20},  // thumb
    };
    for (const auto& p : parts)
        Fill(CenterBox(hand, "Rim", p.c, p.size + Vec2{12, 12}), {0.14f, 0.2f, 0.29f, 0.9f},
             p.radius + 6);
    for (const auto& p : parts)
        Fill(CenterBox(hand, "Part", p.c, p.size), Theme::kWhite, p.radius);
    // Knuckle lines on the palm.
    for (float x : {0.f, 26.f})
        Fill(CenterBox(hand, "Knuckle", {x + 6, 4}, {6, 30}), {0.14f, 0.2f, 0.29f, 0.35f}, 3);
    // Taps in place: dips and shrinks once a second.
    auto* anim = n->AddComponent<engine::Animator>();
    anim->AddState({"Tap", 1.0f, true, "", [hand](Node&, float t) {
                        float d = std::sin(t * 2 * 3.14159265f) * 0.5f + 0.5f;
                        hand->SetAnchoredPosition({12 * d, -18 * d});
                        float s = 1 - 0.08f * d;
                        hand->SetLocalScale({s, s, 1});
                    }});
    anim->Play("Tap");
    n->SetActive(false);
    return n;
}

engine::Node* StarBalance(engine::Node* root, const char* name, float x) {
    engine::Node* balance = TopBox(root, name, x, 90, {250, 96});
    Shadow(balance, 48, engine::Shape::Kind::Rect, 6);
    engine::Node* pill = balance->AddChild("Pill");
    pill->StretchToParent();
    Fill(pill, {0.08f, 0.16f, 0.32f, 0.45f}, 48);
    engine::Node* star = SceneTemplates::StarIcon(balance, 78);
    star->SetAnchoredPosition({-78, 2});
    engine::Node* count = balance->AddChild("Count");
    count->SetSize({150, 96});
    count->SetAnchoredPosition({38, 0});
    balance->AddComponent<CurrencyBallance>()->text = Label(count, "", 56, Theme::kWhite);
    return balance;
}

}  // namespace ScreenKit
