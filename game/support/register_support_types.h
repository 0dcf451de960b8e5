#pragma once

namespace game {

// The support components, for content.
void RegisterSupportTypes();

}  // namespace game
