#pragma once

namespace game {

// The characters' components, behaviour assets, systems and the StateType names.
void RegisterCharacterTypes();

}  // namespace game
