#pragma once

namespace game {

// The enumeration names and the model's component and asset types, for content.
void RegisterModelTypes();

}  // namespace game
