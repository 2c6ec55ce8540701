/*
 * Builds a dialog's node tree and its opening and closing motion. Card stretches the root, gives
 * it an AlphaGroup and adds the panel; Title, Message and PillButton hang content on that panel.
 * Animate looks the group up and drives its alpha together with the card's scale, so Card has to
 * run first or the dialog scales without fading.
 */
#include "ui/look/DialogLook.h"

#include <algorithm>

#include "engine/AlphaGroup.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Ease.h"
#include "engine/Focusable.h"
#include "engine/Node.h"
#include "engine/Shape.h"
#include "engine/Text.h"

using namespace engine;

namespace DialogLook {

Node* Card(Node* dialogRoot, Vec2 size) {
    dialogRoot->StretchToParent();
    dialogRoot->AddComponent<AlphaGroup>();
    Node* card = dialogRoot->AddChild("Card");
    card->SetSize(size);
    auto* shadow = card->AddChild("Shadow");
    shadow->StretchToParent();
    // On stretched anchors this is added to the card's size, making the shadow 16 units larger
    // each way.
    shadow->SetSizeDelta({16, 16});
    shadow->SetAnchoredPosition({0, -10});
    auto* s = shadow->AddComponent<Shape>();
    s->radius = 52;
    s->color = {0, 0, 0, 0.18f};
    // The face is a child after the shadow so that it draws over it.
    auto* faceNode = card->AddChild("Face");
    faceNode->StretchToParent();
    auto* face = faceNode->AddComponent<Shape>();
    face->radius = 48;
    face->color = kCard;
    face->raycastTarget = true;  // presses on the card do not fall through
    return card;
}

Text* Title(Node* card, const std::string& text) {
    Node* n = card->AddChild("Title");
    n->SetAnchors({0, 1}, {1, 1});
    n->SetPivot({0.5f, 1});
    // The x anchors span the card, so -80 is taken off its width; the y anchors coincide, so 120
    // is the plain height. A 900-wide card gives 820 x 120.
    n->SetSizeDelta({-80, 120});
    n->SetAnchoredPosition({0, -40});
    auto* t = n->AddComponent<Text>();
    t->text = text;
    t->style.font = "Sans-Bold";
    t->style.size = 68;
    t->color = kInk;
    return t;
}

Text* Message(Node* card, const std::string& text, float y, float height) {
    Node* n = card->AddChild("Message");
    n->SetAnchors({0, 0.5f}, {1, 0.5f});
    n->SetSizeDelta({-100, height});
    // Both y anchors sit at 0.5, so y counts from the card's middle line, upwards when positive.
    n->SetAnchoredPosition({0, y});
    auto* t = n->AddComponent<Text>();
    t->text = text;
    t->style.size = 46;
    t->style.wrap = true;
    t->color = kMuted;
    return t;
}

Node* PillButton(Node* card, const std::string& label, Vec2 center, Color color,
                 std::function<void()> onClick, Vec2 size) {
    Node* n = card->AddChild(label + "Button");
    n->SetSize(size);
    n->SetAnchoredPosition(center);
    auto* s = n->AddComponent<Shape>();
    // Half the height as radius makes the ends full semicircles.
    s->radius = size.y / 2;
    s->color = color;
    s->raycastTarget = true;
    Node* l = n->AddChild("Label");
    l->StretchToParent();
    auto* t = l->AddComponent<Text>();
    t->text = label;
    t->style.font = "Sans-Bold";
    t->style.size = 50;
    t->color = {1, 1, 1, 1};
    n->AddComponent<Button>()->AddOnClick(std::move(onClick));
    // The dialog opens with focus on its primary button.
    if (color == kPrimary) n->AddComponent<engine::Focusable>()->preferred = true;
    return n;
}

// Replaces the label-based node name with a fixed one, so the node can be found whatever language
// the label is in.
Node* PillButton(Node* card, const std::string& name, const std::string& label, Vec2 center,
                 Color color, std::function<void()> onClick, Vec2 size) {
    Node* n = PillButton(card, label, center, color, std::move(onClick), size);
    n->SetName(name + "Button");
    return n;
}

std::string Animate(Node* dialogRoot, Node* card) {
    auto* group = dialogRoot->GetComponent<AlphaGroup>();
    auto* anim = dialogRoot->AddComponent<Animator>();
    // A card taller or wider than the screen it opens on (a landscape
    // layout is 1080 units tall) shows smaller, whole, clear of the banner
    // strip at the bottom edge (and as far from the top).
    auto fit = [dialogRoot, card] {
        constexpr float kSideMargin = 40, kBannerMargin = 100;
        const Vec2 room = dialogRoot->Size(), size = card->Size();
        // Unset or collapsed sizes give the neutral factor, avoiding a division by zero.
        if (room.x <= 0 || room.y <= 0 || size.x <= 0 || size.y <= 0) return 1.f;
        // The 1 in the list means a card is never enlarged. A card 1100 tall in a room 1080 tall
        // gets (1080 - 200) / 1100 = 0.8.
        return std::min(
            {1.f, (room.x - kSideMargin) / size.x, (room.y - 2 * kBannerMargin) / size.y});
    };
    // Captures by value because the states call it after Animate has returned; the fit is measured
    // anew at each pose, so a resized screen is followed.
    auto pose = [group, card, fit](float alpha, float scale) {
        if (group) group->alpha = alpha;
        scale *= fit();
        card->SetLocalScale({scale, scale, 1});
    };
    // OutBack runs past 1 before settling, so the card briefly overshoots its final scale.
    anim->AddState({"Show", kShowSeconds, false, "Idle", [pose](Node&, float t) {
                        float e = Evaluate(Ease::OutBack, t);
                        pose(t, 0.8f + 0.2f * e);
                    }});
    anim->AddState({"Hide", kHideSeconds, false, "Gone",
                    [pose](Node&, float t) { pose(1 - t, 1 - 0.15f * t); }});
    // Holds the exact pose Hide ends on, alpha 0 and scale 0.85, so the change of state is not
    // visible.
    anim->AddState({"Gone", 0, false, "", [pose](Node&, float) { pose(0, 0.85f); }});
    anim->AddTrigger("show", "Show", "Idle");
    anim->AddTrigger("hide", "Hide", "Idle");
    // Until "show" plays, the dialog is invisible.
    pose(0, 0.8f);
    return "Hide";
}

}  // namespace DialogLook
