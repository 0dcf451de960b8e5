/*
 * Gives tests a fresh start by having the bootstrap, the UI manager and the pools each reset
 * themselves.
 */
#include "game/framework/process_state.h"

#include "game/framework/bootstrap.h"
#include "game/framework/pooling/pooling_system.h"
#include "game/framework/ui_manager.h"

namespace Tessam {

void ResetProcessStateForTests() {
    Bootstrap::ResetProcessState();
    UIManager::ResetProcessState();
    Pooling::PoolingSystem::ResetProcessState();
}

}  // namespace Tessam
