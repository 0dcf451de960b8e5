#pragma once
// StateChangerSystem: the squad's foreman.
//   - Keeps the squad together: a worker farther than chaseRadius from the player is sent
//     to Chase.
//   - Remembers, per squad member, the interactable it most recently started to touch.
//   - When a touch begins, ends the squad's work: busy members to Idle, every tool off.
//   - When a touch ends, waits for the next physics step (the members' colliders, back on,
//     have then reported what they overlap) and turns the pending contacts into work: the
//     kind of worker that matches the touched interactable faces it and works, the rest of
//     the squad stands in Idle. Contacts are examined in the order they were recorded, so
//     with contacts of different kinds the latest decides the squad's work.
//   - When a tree or stone is used up (OnWorkDoneSignal), releases the squad.

#include <map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/characters/state_type.h"
#include "game/framework/game_system.h"
#include "game/model/game_enums.h"

class CharacterComponent;
class InteractablesComponent;

class StateChangerSystem : public Tessam::GameSystem,
                           public Tessam::IIniting,
                           public Tessam::IUpdating {
public:
    // Creates the pool, fills the work table, subscribes to the contact and work-done
    // signals.
    void OnInit() override;
    // Leash, then the touch: its end starts Work, its beginning ends the squad's work.
    void OnUpdate() override;
    void OnDestroy() override;

    // OnObjectCollideSignal: the character's pending contact becomes `resource`.
    void AddSignal(InteractablesComponent* resource, CharacterComponent* character);
    // OnObjectExitColliderSignal: forgets the character's contact, whatever it holds.
    void RemoveSignal(InteractablesComponent* resource, CharacterComponent* character);
    // OnWorkDoneSignal: the characters working on `resource`, and `character`, to idle.
    void OnWorkDone(CharacterComponent* character, InteractablesComponent* resource);

    // After the next physics step, every pending contact once; the pool is empty after.
    engine::Routine Work();
    // Leash test: true when it sent the character to Chase.
    bool IsResetChase(CharacterComponent& character);
    void FindCharacterToSwitchState(InteractablesComponent& resource,
                                    CharacterComponent& character);
    void SwitchToCulture(InteractablesComponent& resource, CharacterComponent& character);
    void SwitchTypeToResources(InteractablesComponent& resource, CharacterComponent& character);
    void SwitchTypeToEnemy(InteractablesComponent& resource, CharacterComponent& character);
    void SwitchToCharacters(InteractablesComponent& resource, CharacterComponent& character);
    // Faces the interactable and requests its work state.
    void SwitchCharaterState(InteractablesComponent& resource, CharacterComponent& character);
    // Idle for a squad member; EnemyIdle on every enemy for an enemy.
    void SetIdleState(CharacterComponent* character);
    static float GetDistanceSqrMagnitude(const engine::Transform& t1, const engine::Transform& t2);

    // The pending contacts, in the order they were recorded.
    struct Contact {
        engine::Ref<CharacterComponent> character;
        engine::Ref<InteractablesComponent> resource;
    };
    const std::vector<Contact>& Pool() const { return pool; }
    const std::map<InteractablesType, StateType>& WorkTable() const { return states; }

    float chaseRadius = 1.3f;  ///< [m] leash radius around the player, > 0

    template <class B>
    static void Describe(B& type) {
        Tessam::GameSystem::Describe(type);
        type.Field("chaseRadius", &StateChangerSystem::chaseRadius);
    }

private:
    bool InventoryNotFull() const;
    // Switches the members of `kind` that have `state` (and, with `needsRoom`, only while
    // the inventory has room) into work on `resource`; the rest of the squad to Idle.
    void SwitchSquad(InteractablesComponent& resource, std::initializer_list<CharacterType> kinds,
                     StateType state, bool needsRoom);
    void Unsubscribe();

    std::map<InteractablesType, StateType> states;
    std::vector<Contact> pool;
    std::vector<Contact> examined;  // Work's copy of the pool, kept to reuse its storage
    bool subscribed = false;
};
