/*
 * Turns the joystick's deflection into one step of the character's navigation agent. Work first
 * faces the character along the stick, then lets the end of a touch leave for Idle, and only after
 * that computes the speed and moves, so the frame of release takes no step.
 */
#include "game/characters/states/moving_state.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/ui/floating_joystick.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/states/character_actions.h"

using namespace character_actions;

void MovingState::Work(CharacterComponent& character) {
    if (!character.object().activeInHierarchy()) return;
    const engine::FloatingJoystick* joystick = gamedata->Joystick.get();
    const glm::vec2 direction = joystick ? joystick->Direction() : glm::vec2(0.0f);
    const glm::vec3 d(direction.x, 0.0f, direction.y);
    const bool steering = d != glm::vec3(0.0f);
    engine::Transform& transform = character.transform();
    if (steering) {
        transform.LookAt(transform.position() + d);
        Play(character, "Running");
    }
    if (TouchEnded()) {
        EnableCollider(character, true);
        character.isRunning = false;
        character.isStaying = true;
        character.FSMComponent->SetState(StateType::Idle);
        return;
    }
    const float h = joystick ? joystick->Horizontal() : 0.0f;
    const float v = joystick ? joystick->Vertical() : 0.0f;
    // Half deflection gives 2.5 m/s, and the cap holds a diagonal such as (1, 1), of length 1.41,
    // at 5 m/s.
    const float speed = kTopSpeed * std::min(1.0f, std::sqrt(h * h + v * v));
    if (speed != 0.0f && !steering) Play(character, "Running");  // steering already did
    // Followers step only while the player's own machine is in Moving, so they don't walk off
    // without him.
    if (steering && PlayerIs(*gamedata, StateType::Moving) && character.Agent) {
        const float length = speed * engine::Time::deltaTime();
        glm::vec3 step = glm::normalize(d) * length;
        if (gamedata->Player.get() != &character && character.FollowOffset != glm::vec3(0.0f)) {
            glm::vec3 toPlace = PlaceOf(character, *gamedata) - transform.position();
            toPlace.y = 0.0f;
            const float gap = glm::length(toPlace);
            // For a step of 0.1 m the drift is at most 0.05 m, and a gap of 0.03 m limits it to
            // 0.03 m. The test keeps a gap near zero out of the division.
            if (gap > 1e-3f) step += toPlace * (std::min(gap, kDrift * length) / gap);
        }
        character.Agent->Move(step);
    }
}
