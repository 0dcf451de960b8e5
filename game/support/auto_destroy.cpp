/*
 * Hands the object to the world's delayed Destroy at Start.
 */
#include "game/support/auto_destroy.h"

#include "engine/core/world.h"

void AutoDestroy::Start() {
    object().world()->Destroy(object(), Timer);
}
