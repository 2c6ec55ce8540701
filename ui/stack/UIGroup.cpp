/*
 * Builds one group: an optional container under the stack's node, then one pooled instance per
 * template, kept in template order.
 */
#include "ui/stack/UIGroup.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/stack/UIStack.h"

UIGroup::UIGroup(UIStack* stack, const std::vector<const UITemplate*>& templates) : Stack(stack) {
    engine::Node* parent = stack->node();
    if (stack->CreateGroupGameObject) {
        container = stack->engine().CreateNode("Group", stack->node());
        container->StretchToParent();
        container->SetPivot({0.5f, 0.5f});
        // RemoveTop reads this token to skip a container that is already gone.
        containerAlive = container->LifeToken();
        parent = container;
    }
    for (const UITemplate* tmpl : templates)
        Items.push_back(stack->TemplateToUIItem(tmpl, parent));
    stack->OnUIGroupCreated(this);
}
