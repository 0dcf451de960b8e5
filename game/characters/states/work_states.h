#pragma once
// The work behaviours, switched on by the foreman when the squad stops: HarvestingState
// (player and farmers on a field), CuttingState (woodcutters at a tree or stone),
// AttackState (soldiers at an enemy), and DyingState, which does nothing. A touch
// beginning sends each worker back to Moving with its contact volume off. The swing
// clips ("Cutting", "Attack") switch the tool on and off, so each swing hits once.

#include "engine/core/routine.h"
#include "game/characters/character_state.h"

class HarvestingState : public CharacterState {
public:
    HarvestingState() { type = StateType::Harvesting; }
    void Work(CharacterComponent& character) override;
};

class CuttingState : public CharacterState {
public:
    CuttingState() { type = StateType::Cut; }
    void Work(CharacterComponent& character) override;

    float stoppingDistance = 1.3f;  ///< [m] the cutting animation plays within this of the player

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("stoppingDistance", &CuttingState::stoppingDistance);
    }
};

// While fighting, a check looks every second for a living enemy within
// radiusFindingTargets; when there is none the soldier stops and walks with the squad.
// One check at most runs per character (it belongs to the character, not to this asset).
class AttackState : public CharacterState {
public:
    static constexpr float kCheckInterval = 1.0f;  ///< [s] between the fight check's looks

    AttackState() { type = StateType::Attack; }
    // Swings at the nearest living enemy within radiusFindingTargets, facing it, and steps
    // up to it while it stands farther than attackDistance: a soldier that stopped a few
    // steps off would otherwise swing at the air for as long as the enemy stood there.
    void Work(CharacterComponent& character) override;

    float radiusFindingTargets = 0.5f;  ///< [m] 0..3
    float attackDistance = 1.2f;        ///< [m] > 0, from the enemy: where the sword reaches it

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("radiusFindingTargets", &AttackState::radiusFindingTargets);
        t.Field("attackDistance", &AttackState::attackDistance);
    }

private:
    bool AnyEnemyInRadius(const CharacterComponent& component) const;
    void StepUpToTheEnemy(CharacterComponent& character) const;
    // False while an enemy is near; otherwise stops the fight and returns true.
    bool CheckEnemyInRadius(CharacterComponent& component);
    engine::Routine Check(CharacterComponent& character);
};

class DyingState : public CharacterState {
public:
    DyingState() { type = StateType::Dying; }
};
