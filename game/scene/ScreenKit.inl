#pragma once
// Template part of ScreenKit.

#include "engine/Node.h"
#include "engine/Text.h"
#include "game/scene/Theme.h"

namespace ScreenKit {

template <class T>
T* Pill(engine::Node* parent, const char* name, engine::Vec2 center, engine::Vec2 size,
        const std::string& label, engine::Color face, engine::Color ink, float fontSize) {
    engine::Node* n = Box(parent, name, center, size);
    Shadow(n, size.y / 2);
    engine::Node* faceNode = n->AddChild("Face");
    faceNode->StretchToParent();
    auto* f = Fill(faceNode, face, size.y / 2);
    f->raycastTarget = true;
    engine::Node* text = n->AddChild("Label");
    text->StretchToParent();
    Label(text, label, fontSize, ink);
    return n->AddComponent<T>();
}

}  // namespace ScreenKit
