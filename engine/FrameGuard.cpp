/*
 * Counts and logs failures without ever throwing itself, since Guarded calls it from its catch
 * blocks.
 */
#include "engine/FrameGuard.h"

#include <string>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

bool NoteFailure(const Component* owner, std::string_view what, std::string_view message) noexcept {
    int failures = owner ? ++owner->failures_ : 0;
    try {
        std::string where = owner && owner->node() ? owner->node()->Path() : "(no object)";
        Log::Error("[Frame] " + std::string(what) + " failed in " + where + ": " +
                   std::string(message));
        // Tests for exactly 2, so the notice appears once, while later failures still return true.
        if (failures == 2) Log::Error("[Frame] " + where + " disabled after a second failure");
    } catch (...) {
        // Logging failed (out of memory); the failure still counts.
    }
    return failures >= 2;
}

}  // namespace engine
