#include "game/register_types.h"

#include "engine/render/register_render_types.h"

namespace game {

void RegisterTypes() {
    engine::RegisterRenderTypes();
}

}  // namespace game
