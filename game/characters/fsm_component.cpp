/*
 * Builds a character's machine from its shared state assets, then passes state changes and frames
 * on to it. Until Init succeeds the two setters throw, while Work and the queries simply find
 * nothing.
 */
#include "game/characters/fsm_component.h"

#include <stdexcept>

#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/states/chase_state.h"

template <class TCharacter>
void CharacterFSMComponent<TCharacter>::Init(std::shared_ptr<GameData> data) {
    character = GetComponent<TCharacter>();
    auto machine = std::make_unique<Machine>();
    // The old machine goes first and the new one is stored only at the end, so an exception in
    // between leaves none rather than a half-filled one.
    fsm.reset();
    for (const std::shared_ptr<CharacterState>& asset : states) {
        if (!asset) throw std::invalid_argument("FSMComponent: an empty entry in states");
        machine->AddState(asset->Type(), asset);
        asset->Init(*machine, data);
    }
    machine->SetState(initialState);
    fsm = std::move(machine);
}

template <class TCharacter>
void CharacterFSMComponent<TCharacter>::SetState(StateType stateType) {
    if (!fsm) throw std::logic_error("FSMComponent: SetState before a successful Init");
    fsm->ChangeState(stateType);
}

template <class TCharacter>
StateType CharacterFSMComponent<TCharacter>::GetState() const {
    return fsm ? fsm->GetCurrentState() : StateType::Idle;
}

template <class TCharacter>
void CharacterFSMComponent<TCharacter>::Work() {
    if (!fsm || !fsm->State() || !character) return;
    // The machine makes no exit calls, so what a chase raised is put back here, before another
    // state's work runs.
    if (character->ChaseRaisedAvoidance && fsm->GetCurrentState() != StateType::Chase)
        ChaseState::RestoreAvoidance(*character);
    fsm->State()->Work(*character);
}

template <class TCharacter>
void CharacterFSMComponent<TCharacter>::SetStateWithDelay(StateType type, float delay) {
    if (!fsm) throw std::logic_error("FSMComponent: SetStateWithDelay before a successful Init");
    fsm->ChangeState(type, delay);
}

template <class TCharacter>
bool CharacterFSMComponent<TCharacter>::FindAvailableState(StateType type) const {
    return fsm && fsm->FindState(type);
}

// The template bodies live in this file and the header declares these instantiations extern, so a
// new variant needs a line here to link.
template class CharacterFSMComponent<PlayerComponent>;
template class CharacterFSMComponent<WorkerComponent>;
template class CharacterFSMComponent<EnemyComponent>;
