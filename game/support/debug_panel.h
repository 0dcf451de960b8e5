#pragma once
// Whether the debug panel may show: on in debug builds, and wherever the command line asks
// for it (--debug-panel). Set once by main before the first scene loads.

namespace game {

bool DebugPanelEnabled();
void SetDebugPanelEnabled(bool enabled);

}  // namespace game
