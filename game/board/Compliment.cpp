/*
 * Starts the praise banner only while its animator is in "Idle", so a request without an animator,
 * without words or with an index out of range changes nothing.
 */
#include "game/board/Compliment.h"

#include "engine/Animator.h"
#include "engine/Text.h"
#include "services/utils/CUtils.h"

bool Compliment::IsAvailable2Show() const {
    return anim && anim->currentState() == "Idle";
}

void Compliment::ShowRandom() {
    if (!IsAvailable2Show() || sprites.empty()) return;
    Show(CUtils::RandomRange(0, static_cast<int>(sprites.size()) - 1));
}

void Compliment::Show(int index) {
    if (!IsAvailable2Show() || index < 0 || index >= static_cast<int>(sprites.size())) return;
    if (sRenderer) sRenderer->text = sprites[static_cast<size_t>(index)];
    anim->SetTrigger("show");
}
