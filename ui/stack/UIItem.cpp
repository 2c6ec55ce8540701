/*
 * Tests the life token before dereferencing an instance that may be gone.
 */
#include "ui/stack/UIItem.h"

#include "engine/Node.h"

bool UIItem::Exists() const {
    return Instance && !alive.expired() && !Instance->destroyed();
}
