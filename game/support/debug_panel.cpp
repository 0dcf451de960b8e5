/*
 * Keeps one process-wide flag that starts off when NDEBUG is defined and on otherwise.
 */
#include "game/support/debug_panel.h"

namespace game {
namespace {

#ifdef NDEBUG
bool debugPanelEnabled = false;
#else
bool debugPanelEnabled = true;
#endif

}  // namespace

bool DebugPanelEnabled() {
    return debugPanelEnabled;
}

void SetDebugPanelEnabled(bool enabled) {
    debugPanelEnabled = enabled;
}

}  // namespace game
