#include "game/register_types.h"

#include "game/model/register_model_types.h"

namespace game {

void RegisterTypes() {
    RegisterModelTypes();
}

}  // namespace game
