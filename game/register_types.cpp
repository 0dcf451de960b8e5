#include "game/register_types.h"

namespace game {

void RegisterTypes() {}

}  // namespace game
