#pragma once

namespace game {

// Registers the tutorial's component types by name for content.
void RegisterTutorialTypes();

}  // namespace game
