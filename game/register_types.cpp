#include "game/register_types.h"

#include "engine/animation/register_animation_types.h"
#include "engine/ui/register_ui_types.h"

namespace game {

void RegisterTypes() {
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
}

}  // namespace game
