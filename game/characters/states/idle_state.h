#pragma once
// IdleState: standing. Shows the health bar while an enemy is near, sends a worker that
// fell behind (followOffsetDistance farther from the player than its place's ring) to Chase, and
// everybody to Moving while the touch is held (workers switch their contact volume off; the player
// keeps its own).

#include "game/characters/character_state.h"

class IdleState : public CharacterState {
public:
    IdleState() { type = StateType::Idle; }
    void Work(CharacterComponent& character) override;

    float followOffsetDistance = 2.5f;  ///< [m] 0.1..5: chase from here; enemies show the bar

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("followOffsetDistance", &IdleState::followOffsetDistance);
    }

private:
    bool AnyEnemyInRadius(const CharacterComponent& component) const;
};
