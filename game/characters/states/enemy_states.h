#pragma once
// The enemies' behaviour assets: they stand at their spawn point (EnemyIdle), run at the
// squad when the player comes near (RunToSquad), fight (EnemyAttack) and walk back when the
// squad gets away (WalkBack). The kinds are known to content now so that enemy templates
// can list them; what they do each frame comes with the enemies.

#include "game/characters/character_state.h"

class EnemyIdleState : public CharacterState {
public:
    EnemyIdleState() { type = StateType::EnemyIdle; }
};

class RunToSquadState : public CharacterState {
public:
    RunToSquadState() { type = StateType::RunToSquad; }
};

class EnemyAttackState : public CharacterState {
public:
    EnemyAttackState() { type = StateType::EnemyAttack; }
};

class EnemyWalkBackState : public CharacterState {
public:
    EnemyWalkBackState() { type = StateType::WalkBack; }
};
