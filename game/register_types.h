#pragma once

namespace game {

// Registers every component and asset type that content may name, the engine's own
// included. Call once before loading content.
void RegisterTypes();

}  // namespace game
