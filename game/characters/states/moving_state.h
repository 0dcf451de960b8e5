#pragma once
// MovingState: walking with the joystick. Every squad member in Moving takes the player's
// step, so the squad keeps its shape; the end of the touch stands everybody in Idle.
// Joystick up (screen up) walks towards world +Z, joystick right towards +X.

#include "game/characters/character_state.h"

class MovingState : public CharacterState {
public:
    static constexpr float kTopSpeed = 5.0f;  ///< [m/s] at full deflection

    MovingState() { type = StateType::Moving; }
    void Work(CharacterComponent& character) override;
};
