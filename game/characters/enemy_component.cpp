/*
 * Collects the components an enemy works with and turns contact with a tool aimed at enemies into
 * damage.
 */
#include "game/characters/enemy_component.h"

#include "engine/animation/animator.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/characters/fsm_component.h"
#include "game/characters/tool_component.h"

void EnemyComponent::InitCharacter(std::shared_ptr<Tessam::PlayerData> /*player*/) {
    FindParts();
}

void EnemyComponent::Awake() {
    // Records Health as it stands at waking, before a hit can lower it.
    _startingHealth = Health;
    FindParts();
}

void EnemyComponent::OnTriggerEnter(engine::Collider& other) {
    auto* tool = other.object().GetComponent<ToolComponent>();
    if (tool && tool->forType == InteractablesType::Enemy) TakeDamage();
}

// Each run overwrites the same four references, so Awake and InitCharacter can both call it.
void EnemyComponent::FindParts() {
    Agent = GetComponent<engine::NavMeshAgent>();
    Animator = GetComponent<engine::Animator>();
    Tool = GetComponentInChildren<ToolComponent>();
    FSMComponent = GetComponent<EnemyFSMComponent>();
}
