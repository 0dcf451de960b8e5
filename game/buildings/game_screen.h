#pragma once
// The game screen sits below the subsystems that fill it.
#include "game/screens/game_screen.h"
