#pragma once
// ChaseState: a worker that fell behind runs to the player along the navigation mesh and
// stands again within stoppingDistance.

#include "game/characters/character_state.h"

class ChaseState : public CharacterState {
public:
    ChaseState() { type = StateType::Chase; }
    void Work(CharacterComponent& character) override;

    float stoppingDistance = 1.0f;  ///< [m] 0.1..3: stop this close to the player

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("stoppingDistance", &ChaseState::stoppingDistance);
    }
};
