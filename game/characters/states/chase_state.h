#pragma once
// ChaseState: a worker that fell behind, or stands off its place when the squad stops, runs
// along the navigation mesh to its place round the player (CharacterComponent::FollowOffset,
// given by the foreman) and stands again within stoppingDistance of it. Hemmed in by the
// others for giveUpSeconds, it stands where it is (CharacterComponent::ChaseHemmedIn): the
// squad's leash and the idle state send it again only when it is really far, and not at all
// while it stands by the squad at work. Running through the standing and working squad, it
// steers round the others at least at Medium avoidance quality, whatever the walk uses.

#include "game/characters/character_state.h"

class ChaseState : public CharacterState {
public:
    ChaseState() { type = StateType::Chase; }
    void Work(CharacterComponent& character) override;
    // Ends the chase where the character is: it stands (Idle), its collider on again.
    static void Stand(CharacterComponent& character);
    // The agent's own avoidance back once the character is out of the chase.
    static void RestoreAvoidance(CharacterComponent& character);

    float stoppingDistance = 1.0f;  ///< [m] 0.1..3: stop this close to the place
    float giveUpSeconds = 0.5f;     ///< [s] > 0: stand after this long without headway

    template <class B>
    static void Describe(B& t) {
        CharacterState::Describe(t);
        t.Field("stoppingDistance", &ChaseState::stoppingDistance);
        t.Field("giveUpSeconds", &ChaseState::giveUpSeconds);
    }
};
