#pragma once
// The system of the tap-to-start state. It has no capability, so the framework registers
// and injects it but never calls it.

#include "game/framework/game_system.h"

namespace game {

class TapToStartSystem : public Tessam::GameSystem {};

}  // namespace game
