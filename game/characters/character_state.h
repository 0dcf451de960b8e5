#pragma once
// CharacterState: the base of every behaviour. A behaviour is a content asset, one per
// state kind ("states/Idle"), shared by every character whose machine lists it, so it
// keeps no per-character data: the character is handed to it on every call.
//
// Content writes the machine key under "state" (the content key "type" names the class):
//     {"type": "IdleState", "state": "Idle", "followOffsetDistance": 2.5}

#include <memory>

#include "engine/core/asset.h"
#include "game/characters/no_transition_fsm.h"
#include "game/characters/state_type.h"
#include "game/model/game_data.h"

class CharacterComponent;

class CharacterState : public engine::Asset {
public:
    // Stores `game`; the machine is not kept.
    void Init(NoTransitionFSM<StateType, CharacterState>& machine, std::shared_ptr<GameData> game);
    // One frame of this behaviour for `character`. Does nothing in the base.
    virtual void Work(CharacterComponent& character);

    StateType Type() const { return type; }

    template <class B>
    static void Describe(B& t) {
        t.Field("state", &CharacterState::type);
    }

protected:
    virtual void OnStateEnter(StateType /*type*/) {}
    virtual void OnStateExit(StateType /*type*/) {}

    std::shared_ptr<GameData> gamedata;
    StateType type = StateType::Idle;  ///< the key it is added under; each kind starts at its own

    friend class CharacterStateTestAccess;
};
