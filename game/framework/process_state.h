#pragma once
// The framework's process-wide state (the bootstrap's registries and events, the screen
// registry, the pools) lives for the whole run. Tests start each case from a fresh one.

namespace Tessam {

// Forgets every registry, event subscription, deferred task, injected item and pool. Only
// test fixtures call it.
void ResetProcessStateForTests();

}  // namespace Tessam
