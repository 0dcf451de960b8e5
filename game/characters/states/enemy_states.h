#pragma once
// The enemies' behaviour assets. An enemy stands at its spawn point looking mad
// (EnemyIdle), runs angrily at the squad when the player comes near (RunToSquad), fights
// when the player is close (EnemyAttack) and walks back when the squad gets away
// (WalkBack).
//
// The run and the fight keep the squad member they go for on the asset, so every enemy
// that lists the same asset shares one target; a destroyed target counts as none.

#include "engine/core/ref.h"
#include "game/characters/character_state.h"

class EnemyIdleState : public CharacterState {
public:
    EnemyIdleState() { type = StateType::EnemyIdle; }
    // Shows the mad effect once on arrival; the bar shows while the player is within
    // targetOffsetDistance, which also starts the run.
    void Work(CharacterComponent& character) override;

    float targetOffsetDistance = 4.0f;  ///< [m] 0.1..5, from the player

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("targetOffsetDistance", &EnemyIdleState::targetOffsetDistance);
    }
};

class RunToSquadState : public CharacterState {
public:
    RunToSquadState() { type = StateType::RunToSquad; }
    // Runs at a random squad member; gives up while the player is inside the band
    // [minStoppingDistance, maxStoppingDistance], fights within attackTransitionDistance.
    void Work(CharacterComponent& character) override;

    float attackTransitionDistance = 1.5f;  ///< [m] 0.1..3, from the player
    float minStoppingDistance = 5.0f;       ///< [m] 0.1..5, give-up band, from the player
    float maxStoppingDistance = 10.0f;      ///< [m] 3..10

    engine::Ref<CharacterComponent> targetCharacter;  ///< run time, shared by its enemies

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("attackTransitionDistance", &RunToSquadState::attackTransitionDistance);
        t.Field("minStoppingDistance", &RunToSquadState::minStoppingDistance);
        t.Field("maxStoppingDistance", &RunToSquadState::maxStoppingDistance);
    }
};

class EnemyAttackState : public CharacterState {
public:
    EnemyAttackState() { type = StateType::EnemyAttack; }
    // Swings at a random squad member, facing it; walks back once it is
    // targetOffsetDistance away. An inactive target leaves the squad list and the enemy
    // stands again.
    void Work(CharacterComponent& character) override;

    float targetOffsetDistance = 3.0f;  ///< [m] 0.1..5, from the target

    engine::Ref<CharacterComponent> targetCharacter;  ///< run time, shared by its enemies

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("targetOffsetDistance", &EnemyAttackState::targetOffsetDistance);
    }
};

class EnemyWalkBackState : public CharacterState {
public:
    static constexpr float kArrivalDistance = 1.3f;  ///< [m] from SpawnPos

    EnemyWalkBackState() { type = StateType::WalkBack; }
    // Runs to SpawnPos and stands again on arrival.
    void Work(CharacterComponent& character) override;
};
