#include "game/register_types.h"

#include "engine/terrain/terrain.h"
#include "game/model/register_model_types.h"
#include "game/support/register_support_types.h"

namespace game {

void RegisterTypes() {
    engine::RegisterTerrainTypes();
    RegisterModelTypes();
    RegisterSupportTypes();
}

}  // namespace game
