#pragma once
// CharacterComponent: the scene component of every actor, the player, the four kinds of
// worker and the enemies. A character has health, an optional health bar and tool, a
// navigation agent, an animator, a trigger collider (its contact volume) and a state
// machine component that decides what it does every frame.
//
// The creator of a character (the player loader, hiring, the enemy spawner) instantiates
// the template, calls InitCharacter and then the state machine's Init.
//
// Inside this class and every class derived from it, the fields PlayerData, Animator,
// FSMComponent and Collider hide the classes of the same names, so those classes write
// them qualified: Tessam::PlayerData, engine::Animator, ::FSMComponent, engine::Collider.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

// The parts' engine headers are included (not only declared): the field description needs
// complete types wherever a character component is added or registered.
#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/characters/fsm_component.h"
#include "game/characters/tool_component.h"
#include "game/model/game_enums.h"
#include "game/model/player_data.h"

class CharacterComponent : public engine::Component {
public:
    // Links the character's parts and captures the starting health.
    virtual void InitCharacter(std::shared_ptr<Tessam::PlayerData> player) = 0;
    // One hit, whatever hits: health -1, bar refresh, death test.
    virtual void TakeDamage();
    // Bar fill <- Health / StartingHealth; nothing without a bar.
    virtual void ShowHealthBar();
    // Shows or hides the whole health bar (the fill image's parent object).
    virtual void SetActiveProgressBar(bool value);

    // Health captured by InitCharacter.
    std::int32_t StartingHealth() const { return _startingHealth; }

    ::CharacterType Type = ::CharacterType::Player;
    std::int32_t Health = 0;  ///< current health; each hit -1, no lower bound
    engine::Ref<ToolComponent> Tool;
    std::int32_t InventoryCapacity = 0;  ///< [units] added to the squad's carrying capacity
    std::shared_ptr<Tessam::PlayerData> PlayerData;
    engine::Ref<engine::Animator> Animator;
    engine::Ref<::FSMComponent> FSMComponent;  ///< on the same object
    engine::Ref<engine::NavMeshAgent> Agent;
    engine::Ref<engine::Collider> Collider;  ///< the contact volume (a trigger)
    bool isRunning = false;                  ///< set while walking or chasing
    bool isItTool = false;   ///< player and workers: take Tool from the children at init
    bool isStaying = false;  ///< standing flag
    engine::Ref<engine::ParticleSystem> MadEmoji;    ///< enemies: shown while idle
    engine::Ref<engine::ParticleSystem> AngryEmoji;  ///< enemies: shown while running at the squad
    glm::vec3 SpawnPos{0.0f};                        ///< [m] enemies: where it was created
    engine::Ref<engine::Image> HealthProgressBar;    ///< the bar's fill; optional

    // Run time, not authored: the attack state's fight check running for this character
    // (the state asset is shared, so the check belongs here).
    engine::RoutineHandle FightCheck;
    // Run time, not authored: a follower's place round the player, from the player, given
    // by the foreman at every stop; a chase runs there.
    glm::vec3 FollowOffset{0.0f};
    // Run time, not authored: [s] how long a chase has come no nearer its place, and [m] the
    // nearest it came.
    float ChaseStuckTime = 0.0f;
    float ChaseNearest = 0.0f;
    // Run time, not authored: the last chase ended hemmed in by the others, short of its place.
    bool ChaseHemmedIn = false;
    // Run time, not authored: the agent's own avoidance while a chase raises it, so that
    // it comes back when the chase ends, whichever state follows.
    bool ChaseRaisedAvoidance = false;
    engine::ObstacleAvoidanceQuality OwnAvoidance = engine::ObstacleAvoidanceQuality::Medium;

    template <class B>
    static void Describe(B& type) {
        type.Field("Type", &CharacterComponent::Type);
        type.Field("Health", &CharacterComponent::Health);
        type.Field("Tool", &CharacterComponent::Tool);
        type.Field("InventoryCapacity", &CharacterComponent::InventoryCapacity);
        type.Field("Animator", &CharacterComponent::Animator);
        type.Field("FSMComponent", &CharacterComponent::FSMComponent);
        type.Field("Agent", &CharacterComponent::Agent);
        type.Field("Collider", &CharacterComponent::Collider);
        type.Field("isRunning", &CharacterComponent::isRunning);
        type.Field("isItTool", &CharacterComponent::isItTool);
        type.Field("isStaying", &CharacterComponent::isStaying);
        type.Field("MadEmoji", &CharacterComponent::MadEmoji);
        type.Field("AngryEmoji", &CharacterComponent::AngryEmoji);
        type.Field("SpawnPos", &CharacterComponent::SpawnPos);
        type.Field("HealthProgressBar", &CharacterComponent::HealthProgressBar);
    }

protected:
    // Death when health is at or below 0: announces OnCharacterDead; a dead worker is
    // deactivated and its bar refilled, the player and enemies stay active.
    virtual void Die();
    // Player and workers: the part of InitCharacter both share, with the machine found
    // by the caller.
    void LinkParts(std::shared_ptr<Tessam::PlayerData> player, ::FSMComponent* machine);

    std::int32_t _startingHealth = 0;
};

class PlayerComponent : public CharacterComponent {
public:
    void InitCharacter(std::shared_ptr<Tessam::PlayerData> player) override;
};

class WorkerComponent : public CharacterComponent {
public:
    // As the player's, with the WorkerFSMComponent; the starting health is captured last.
    void InitCharacter(std::shared_ptr<Tessam::PlayerData> player) override;
};

// The enemies' character component belongs with the enemies; CharacterType::Enemy already
// works everywhere here (Die leaves enemies active).
class EnemyComponent;
