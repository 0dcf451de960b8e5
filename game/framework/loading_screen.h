#pragma once
// The screen of the loading state: a screen without members of its own.

#include "game/framework/ui_screen.h"

namespace game {

class LoadingScreen : public Tessam::UIScreen {};

}  // namespace game
