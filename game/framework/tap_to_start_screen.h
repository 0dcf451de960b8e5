#pragma once
// The screen of the tap-to-start state: its visible part is always its first child.

#include "game/framework/ui_screen.h"

namespace game {

class TapToStartScreen : public Tessam::UIScreen {
public:
    TapToStartScreen() { getScreenFromChild = true; }
};

}  // namespace game
