/*
 * Draws one letter square and the ways it is revealed: at once, with a pulse in place, or with a
 * flight from the word preview that ends in the same pulse. Pulse returns the glyph to
 * originLetterScale, so the animated paths read that scale from the glyph before they start. Show
 * and ShowHint set isShown themselves, while Animate leaves it to its caller.
 */
#include "game/board/Cell.h"

#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Shape.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "game/level/Const.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/Theme.h"
#include "game/wheel/TextPreview.h"
#include "services/utils/CUtils.h"

using engine::Node;
using engine::Tween;
using engine::Vec3;

void Cell::ShowText() {
    if (letterText) letterText->text = letter;
}

void Cell::Fill() {
    if (face) face->color = Theme::kCellShown;
    if (letterText) letterText->color = Theme::kWhite;
}

void Cell::FitLook(float size) {
    if (face) face->radius = 0.2f * size;
    if (shadow) {
        shadow->SetAnchoredPosition({0, -0.06f * size});
        if (auto* s = shadow->GetComponent<engine::Shape>()) s->radius = 0.2f * size;
    }
}

void Cell::Show() {
    isShown = true;
    ShowText();
    Fill();
}

// Grows the glyph and brings it back; a scale of 0.5 goes to 0.65 and then to 0.5 again.
void Cell::Pulse() {
    Node* glyph = letterText->node();
    engine().scheduler().Run(
        engine::Sequence({Tween::Scale(glyph, originLetterScale * kPulseScale, kPulseSeconds),
                          Tween::Scale(glyph, originLetterScale, kPulseSeconds)}),
        this);
}

void Cell::ShowHint() {
    isShown = true;
    Node* glyph = letterText->node();
    originLetterScale = glyph->LocalScale();
    ShowText();
    Fill();
    Pulse();
}

void Cell::Animate() {
    Node* glyph = letterText->node();
    TextPreview* preview = TextPreview::instance;
    SceneTemplates* templates = SceneTemplates::instance;
    // Must be read before the flight setup, which overwrites the glyph's scale with the preview's.
    originLetterScale = glyph->LocalScale();
    ShowText();
    if (!preview || !preview->text || !templates || !templates->textFlyTransform) {
        Fill();
        Pulse();
        return;
    }

    // start -> mid -> end, bent to the right of the direction of flight.
    Node* from = preview->text->node();
    Vec3 start = from->WorldPosition();
    Vec3 end = node()->WorldPosition();
    Vec3 mid = CUtils::GetMiddlePoint(start, end, kFlyBend * Const::WORLD_UNIT);

    // Position and scale are set after the change of parent, because a local scale is relative to
    // the parent.
    glyph->SetParent(templates->textFlyTransform);
    glyph->SetWorldPosition(start);
    glyph->SetLocalScale(from->LocalScale());
    Node* cellNode = node();
    engine().scheduler().Run(
        engine::Sequence({engine::Parallel({Tween::MovePath(glyph, {mid, end}, kFlySeconds, true),
                                            Tween::Scale(glyph, originLetterScale, kFlySeconds)}),
                          engine::Call([this, glyph, cellNode] {
                              // The glyph has to be back under its cell before the anchored
                              // position is zeroed, since that offset is relative to the parent.
                              glyph->SetParent(cellNode);
                              glyph->SetAnchoredPosition({0, 0});
                              Fill();
                              Pulse();
                          })}),
        this);
}
