#pragma once
// FSMComponent: a character's state machine on its scene object. `states` lists the shared
// behaviour assets the character can be in; Init builds the machine from them and the tick
// systems call Work once a frame.
//
// The player, worker and enemy variants differ only in the character component Init looks
// for on the same object.

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/characters/character_state.h"
#include "game/characters/no_transition_fsm.h"
#include "game/characters/state_type.h"
#include "game/model/game_data.h"

class CharacterComponent;

class FSMComponent : public engine::Component {
public:
    using Machine = NoTransitionFSM<StateType, CharacterState>;

    // Called once by the character's creator, right after InitCharacter. A key listed
    // twice or an initial state that is not listed throws (std::invalid_argument,
    // std::out_of_range) and leaves the character without a machine.
    virtual void Init(std::shared_ptr<GameData> data) = 0;
    // Immediate change; a key the machine lacks throws std::out_of_range and keeps the
    // state. Without a machine: std::logic_error.
    virtual void SetState(StateType stateType) = 0;
    // The current key; Idle before Init.
    virtual StateType GetState() const = 0;
    // One frame of the current behaviour; nothing without a machine.
    virtual void Work() = 0;
    // The change, `delay` seconds of real time later (>= 0).
    virtual void SetStateWithDelay(StateType type, float delay) = 0;
    // Whether the machine has this state; false without a machine.
    virtual bool FindAvailableState(StateType type) const = 0;

    CharacterComponent* Character() const { return character.get(); }
    // Null before Init, or after a failed one.
    Machine* machine() const { return fsm.get(); }

    std::vector<std::shared_ptr<CharacterState>> states;

    template <class B>
    static void Describe(B& type) {
        type.Field("states", &FSMComponent::states);
    }

protected:
    std::unique_ptr<Machine> fsm;
    engine::Ref<CharacterComponent> character;
};

// The six operations, shared by the three variants; TCharacter is the character component
// Init looks for.
template <class TCharacter>
class CharacterFSMComponent : public FSMComponent {
public:
    StateType initialState = StateType::Idle;  ///< the state the character starts in

    void Init(std::shared_ptr<GameData> data) override;
    void SetState(StateType stateType) override;
    StateType GetState() const override;
    void Work() override;
    void SetStateWithDelay(StateType type, float delay) override;
    bool FindAvailableState(StateType type) const override;

    template <class B>
    static void Describe(B& type) {
        FSMComponent::Describe(type);
        type.Field("initialState", &CharacterFSMComponent::initialState);
    }
};

class PlayerComponent;
class WorkerComponent;
class EnemyComponent;

class PlayerFSMComponent : public CharacterFSMComponent<PlayerComponent> {};
class WorkerFSMComponent : public CharacterFSMComponent<WorkerComponent> {};
class EnemyFSMComponent : public CharacterFSMComponent<EnemyComponent> {};

extern template class CharacterFSMComponent<PlayerComponent>;
extern template class CharacterFSMComponent<WorkerComponent>;
extern template class CharacterFSMComponent<EnemyComponent>;
