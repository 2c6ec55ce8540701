/*
 * Builds a sample screen under the given root and starts its animations: a title, a board of
 * answer cells, a wheel of letters joined by a line, and a button. The nodes are laid out once;
 * later motion comes from tweens given to the engine's scheduler and from the button's animator. A
 * behaviour on the wheel moves the letters on a click and rebuilds the line from their current
 * positions at each update, so the line needs no tween of its own.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Tween.h"

namespace app {
namespace {

using namespace engine;

constexpr Color kSkyTop = Color::Hex(0x6FB7E8);
constexpr Color kSkyBottom = Color::Hex(0x2E5C9A);
constexpr Color kAccent = Color::Hex(0xF2994A);
constexpr Color kCellHidden{1, 1, 1, 0.85f};
constexpr Color kInk = Color::Hex(0x24324A);

// Takes the centre in a 1080x1920 layout and subtracts half that size, so {540, 1760} becomes {0,
// 800}.
Node* Box(Node* parent, const char* name, Vec2 center, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetSize(size);
    n->SetAnchoredPosition(center - Vec2{540, 960});
    return n;
}

Text* Label(Node* n, const std::string& s, float size, Color c, const char* font = "Sans-Bold") {
    auto* t = n->AddComponent<Text>();
    t->text = s;
    t->style.font = font;
    t->style.size = size;
    t->color = c;
    return t;
}

// Spins the wheel's letters to new places around the circle.
class Shuffler : public Behaviour {
public:
    std::vector<Node*> letters;
    Shape* chain = nullptr;
    float radius = 190;
    // The chain keeps joining the first three letters while they move.
    void Update() override {
        if (!chain) return;
        // The points are the letters' local positions, so the chain has to sit under the same
        // parent as the letters.
        chain->points.clear();
        for (size_t i = 0; i < 3 && i < letters.size(); ++i)
            chain->points.push_back(letters[i]->LocalPosition().xy());
    }
    // The target places are worked out from this count, not from where the letters are, so a click
    // during a move still aims at distinct places.
    int turn = 0;
    void Shuffle() {
        ++turn;
        size_t n = letters.size();
        // All letters shift by the same two places per turn, so no two share one. With five
        // letters, letter 0 goes to place 2 on the first turn, at 144 + 90 = 234 degrees, and to
        // place 0 again on the fifth.
        for (size_t i = 0; i < n; ++i) {
            float a = float(2 * std::numbers::pi * double((i + size_t(turn) * 2) % n) / double(n)) +
                      std::numbers::pi_v<float> / 2;
            Vec3 to{radius * std::cos(a), radius * std::sin(a)};
            // A quarter of the sum is half the midpoint, which bends the path towards the centre:
            // from (0, 190) to about (-112, -154) the waypoint is near (-28, 9).
            Vec3 mid = (letters[i]->LocalPosition() + to) * 0.25f;
            engine().scheduler().Run(Tween::MovePath(letters[i], {mid, to}, 0.45)->SetEase(Ease::InOutSine),
                                     this);
        }
    }
};

}  // namespace

void BuildDemoScene(Engine& engine, Node* root) {
    Node* bg = root->AddChild("Background");
    bg->StretchToParent();
    auto* sky = bg->AddComponent<Shape>();
    sky->gradient = true;
    sky->color = kSkyBottom;
    sky->topColor = kSkyTop;

    Label(Box(root, "Title", {540, 1760}, {1000, 140}), "Word Connect", 96, {1, 1, 1, 1});
    Label(Box(root, "Subtitle", {540, 1650}, {1000, 70}), "连接字母 · Connect the letters", 44,
          {1, 1, 1, 0.9f}, "Sans");

    // Board: three answer lines, two of them found.
    const std::vector<std::string> words = {"ROW", "WORD", "WORDS"};
    const std::vector<bool> shown = {true, false, true};
    float cell = 120, gap = 12;
    for (size_t r = 0; r < words.size(); ++r) {
        // The last gap is taken off to keep the row centred on 540: WORD is 4 * 132 - 12 = 516
        // wide, and its first cell is centred at 540 - 258 + 60 = 342.
        float width = float(words[r].size()) * (cell + gap) - gap;
        float y = 1450 - float(r) * (cell + gap);
        for (size_t i = 0; i < words[r].size(); ++i) {
            float x = 540 - width / 2 + cell / 2 + float(i) * (cell + gap);
            Node* c = Box(root, "Cell", {x, y}, {cell, cell});
            auto* s = c->AddComponent<Shape>();
            s->radius = 22;
            s->color = shown[r] ? kAccent : kCellHidden;
            if (shown[r]) Label(c, std::string(1, words[r][i]), 76, {1, 1, 1, 1});
            // Cells pop in one after another.
            c->SetLocalScale({0, 0, 1});
            // Each row has five delay steps, the length of the longest word, so rows start in
            // turn: the third row's first cell waits 0.05 * 10 = 0.5 s.
            engine.scheduler().Run(Sequence({Delay(0.05 * double(r * 5 + i)),
                                             Tween::Scale(c, {1, 1, 1}, 0.35)->SetEase(Ease::OutBack)}));
        }
    }

    // The wheel with its letters and a chain joining three of them.
    Node* wheel = Box(root, "Wheel", {540, 520}, {520, 520});
    auto* disc = wheel->AddComponent<Shape>();
    disc->kind = Shape::Kind::Ellipse;
    disc->color = {1, 1, 1, 0.35f};
    auto* shuffler = wheel->AddComponent<Shuffler>();
    const std::string letters = "WORDS";
    std::vector<Vec2> centers;
    Node* chain = wheel->AddChild("Chain");
    chain->SetSize({0, 0});
    auto* line = chain->AddComponent<Shape>();
    line->kind = Shape::Kind::Polyline;
    line->lineWidth = 26;
    line->color = kAccent.WithAlpha(0.9f);
    for (size_t i = 0; i < letters.size(); ++i) {
        // The quarter turn puts the first letter at (0, 190). Shuffle uses the same formula, so
        // the two have to change together.
        float a = float(2 * std::numbers::pi * double(i) / double(letters.size())) +
                  std::numbers::pi_v<float> / 2;
        Vec2 p{shuffler->radius * std::cos(a), shuffler->radius * std::sin(a)};
        centers.push_back(p);
        Node* l = wheel->AddChild(std::string("Letter") + letters[i]);
        l->SetSize({130, 130});
        l->SetAnchoredPosition(p);
        Label(l, std::string(1, letters[i]), 110, kInk);
        shuffler->letters.push_back(l);
    }
    line->points = {centers[0], centers[1], centers[2]};
    shuffler->chain = line;

    // A pill button that pulses (animator) and shuffles the wheel (tweens).
    Node* button = Box(root, "ShuffleButton", {540, 170}, {420, 120});
    auto* pill = button->AddComponent<Shape>();
    pill->radius = 60;
    pill->color = kAccent;
    pill->raycastTarget = true;
    Label(button, "SHUFFLE", 56, {1, 1, 1, 1});
    auto* anim = button->AddComponent<Animator>();
    anim->AddState({"Pulse", 0.3f, false, "", [](Node& n, float t) {
                        // The sine is 0 at both ends, so the scale goes from 1 up to 1.12 at t =
                        // 0.5 and back to 1 without a jump.
                        float s = 1 + 0.12f * std::sin(t * std::numbers::pi_v<float>);
                        n.SetLocalScale({s, s, 1});
                    }});
    anim->AddTrigger("pulse", "Pulse");
    auto* click = button->AddComponent<Button>();
    // The handler keeps plain pointers, so both components must still exist when the button is
    // clicked.
    click->AddOnClick([anim, shuffler] {
        anim->SetTrigger("pulse");
        shuffler->Shuffle();
    });
}

}  // namespace app
