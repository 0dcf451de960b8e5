#pragma once
// MovingState: walking with the joystick. Every squad member in Moving takes the player's
// step, so the squad keeps its shape, and a follower drifts besides towards its place behind
// the player (at up to half the step), so the squad trails behind him, out of his way, as he
// turns; the end of the touch stands everybody in Idle.
// Joystick up (screen up) walks towards world +Z, joystick right towards +X.

#include "game/characters/character_state.h"

class MovingState : public CharacterState {
public:
    static constexpr float kTopSpeed = 5.0f;  ///< [m/s] at full deflection
    static constexpr float kDrift = 0.5f;     ///< of the step, a follower's way to its place

    MovingState() { type = StateType::Moving; }
    void Work(CharacterComponent& character) override;
};
