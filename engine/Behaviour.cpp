/*
 * Turns changes of the enabled flag into engine notifications and supplies the default idle time.
 */
#include "engine/Behaviour.h"

#include <limits>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

double Behaviour::IdleTime() const {
    return std::numeric_limits<double>::infinity();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Node* n = node();
    // A detached, destroyed or inactive behaviour only has its flag changed; the engine is not
    // told here.
    if (!n || destroyed_ || !n->activeInHierarchy()) return;
    if (on)
        n->engine().EnableBehaviour(this);
    else
        n->engine().DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node() && node()->activeInHierarchy();
}

}  // namespace engine
