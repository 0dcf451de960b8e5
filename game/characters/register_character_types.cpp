/*
 * Ties the names that content writes under "type" to the characters' classes: components first,
 * then state assets, then systems. The shared bases CharacterState, FSMComponent and
 * InteractablesComponent are not registered here; content names the classes derived from them.
 * Changing one of these strings breaks the content that uses it.
 */
#include "game/characters/register_character_types.h"

#include "engine/animation/animator.h"
#include "engine/core/type_builder.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/characters/character_component.h"
#include "game/characters/collision_listener_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/enemy_resource_component.h"
#include "game/characters/enemy_spawner_system.h"
#include "game/characters/fsm_component.h"
#include "game/characters/fsm_systems.h"
#include "game/characters/health_bar_view.h"
#include "game/characters/state_changer_system.h"
#include "game/characters/states/chase_state.h"
#include "game/characters/states/enemy_states.h"
#include "game/characters/states/idle_state.h"
#include "game/characters/states/moving_state.h"
#include "game/characters/states/work_states.h"
#include "game/characters/tool_component.h"

namespace game {

void RegisterCharacterTypes() {
    using engine::Types;
    // The "state" and "initialState" fields hold StateType values, which content writes as names
    // such as "Idle".
    RegisterStateTypeNames();
    Types::Register<PlayerComponent>("PlayerComponent");
    Types::Register<WorkerComponent>("WorkerComponent");
    Types::Register<EnemyComponent>("EnemyComponent");
    Types::Register<EnemyResourceComponent>("EnemyResourceComponent");
    Types::Register<ToolComponent>("ToolComponent");
    Types::Register<ToolExtensionComponent>("ToolExtensionComponent");
    Types::Register<CollisionListenerComponent>("CollisionListenerComponent");
    Types::Register<HealthBarView>("HealthBarView");
    // The three variants are registered separately because each one's Init looks for a different
    // character component. The variant has to match the character on the object, since Work does
    // nothing without a character.
    Types::Register<PlayerFSMComponent>("PlayerFSMComponent");
    Types::Register<WorkerFSMComponent>("WorkerFSMComponent");
    Types::Register<EnemyFSMComponent>("EnemyFSMComponent");
    // The class name and the machine key are separate: "type" picks one of these classes, "state"
    // the key that its asset is added under.
    Types::Register<IdleState>("IdleState");
    Types::Register<MovingState>("MovingState");
    Types::Register<HarvestingState>("HarvestingState");
    Types::Register<ChaseState>("ChaseState");
    Types::Register<CuttingState>("CuttingState");
    Types::Register<AttackState>("AttackState");
    Types::Register<EnemyIdleState>("EnemyIdleState");
    Types::Register<RunToSquadState>("RunToSquadState");
    Types::Register<EnemyAttackState>("EnemyAttackState");
    Types::Register<DyingState>("DyingState");
    Types::Register<EnemyWalkBackState>("EnemyWalkBackState");
    // These work together at run time: the spawner fills the enemy list that EnemyFSMSystem walks,
    // and StateChangerSystem picks states that the tick systems then run.
    Types::Register<FSMPlayerSystem>("FSMPlayerSystem");
    Types::Register<WorkerFSMSystem>("WorkerFSMSystem");
    Types::Register<EnemyFSMSystem>("EnemyFSMSystem");
    Types::Register<EnemySpawnerSystem>("EnemySpawnerSystem");
    Types::Register<StateChangerSystem>("StateChangerSystem");
}

}  // namespace game
