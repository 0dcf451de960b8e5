#pragma once
// StateChangerSystem: the squad's foreman.
//   - Gives every follower a place round the player (rings followSpacing apart, matched to
//     the followers in turn round the player) at every stop and whenever the squad changes;
//     standing members farther out than their places run there, so the squad gathers round
//     the player.
//   - Keeps the squad together: a worker chaseRadius farther from the player than its
//     place's ring is sent to Chase; the stop's work leaves members running to their
//     places alone (they join in when they arrive). While the squad works, one that comes
//     among the members at work, or is hemmed in by them, stands and joins in where it is,
//     its place moved there till the next stop: the members at work stand where they
//     turned to work, not in the places, so a place may be taken or far round them.
//   - Remembers, per squad member, the interactable it most recently started to touch.
//   - When a touch begins, ends the squad's work: busy members to Idle, every tool off.
//   - When a touch ends, waits for the next physics step (the members' colliders, back on,
//     have then reported what they overlap) and turns the pending contacts into work: the
//     kind of worker that matches the touched interactable faces it and works, the rest of
//     the squad stands in Idle. Contacts are examined in the order they were recorded, so
//     with contacts of different kinds the latest decides the squad's work.
//   - While the squad works, a member of the working kind standing idle by it (back from a
//     chase) joins in.
//   - A contact that begins while the squad stands (a member back from a chase, at its
//     place by a field) is worked after the next physics step too, by that member alone:
//     it joins in when the work is its kind's; nobody else changes.
//   - When a tree or stone is used up (OnWorkDoneSignal), releases the squad.

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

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
    // The stop's pass (wholeSquad) sets the whole squad to work; a later pass lets each
    // standing member with a contact join the work of its kind.
    engine::Routine Work(bool wholeSquad = true);
    // A standing member starts the work `resource` asks of its kind, if it is its kind's.
    void JoinWork(InteractablesComponent& resource, CharacterComponent& character);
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
    // [m] place `index` of `count` behind a player facing +z, from the player: on the back
    // half of rings `spacing` apart, three on the first ring, six on the second and so on;
    // the last ring's places spread evenly over its half.
    static glm::vec3 PlaceOffset(std::size_t index, std::size_t count, float spacing);
    // The same place behind a player walking along `heading` (along the ground).
    static glm::vec3 PlaceBehind(std::size_t index, std::size_t count, float spacing,
                                 const glm::vec3& heading);
    // `forward` along the ground, of unit length; +z when it has none.
    static glm::vec3 Heading(const glm::vec3& forward);
    // Gives the followers their places; with `sendOffPlace`, standing ones farther out than
    // their places go to Chase.
    void GatherSquad(bool sendOffPlace);

    // The pending contacts, in the order they were recorded.
    struct Contact {
        engine::Ref<CharacterComponent> character;
        engine::Ref<InteractablesComponent> resource;
    };
    const std::vector<Contact>& Pool() const { return pool; }
    const std::map<InteractablesType, StateType>& WorkTable() const { return states; }

    float chaseRadius = 1.3f;    ///< [m] leash: how far beyond its place's ring, > 0
    float followSpacing = 1.2f;  ///< [m] 0.5..3: between the rings of places and on them
    /// [m] >= 0: a player stopping with his centre this near a field's edge works the field
    float fieldReach = 0.8f;

    template <class B>
    static void Describe(B& type) {
        Tessam::GameSystem::Describe(type);
        type.Field("chaseRadius", &StateChangerSystem::chaseRadius);
        type.Field("followSpacing", &StateChangerSystem::followSpacing);
        type.Field("fieldReach", &StateChangerSystem::fieldReach);
    }

private:
    static constexpr std::size_t kMaxPlaced = 64;  // a larger squad takes the rest in order
    static constexpr float kOffPlace = 0.75f;      // [m] a standing member this far out runs back
    static constexpr float kRelayCosine = 0.7f;    // a walk turned this far lays the places anew
    // The player walks a way the places were not laid behind.
    bool TurnedFromThePlaces() const;
    bool InventoryNotFull() const;
    // The workable field whose trigger is nearest the player within fieldReach, or null.
    InteractablesComponent* FieldWithinReach() const;
    // In the squad, not the player, alive and active.
    bool IsFollower(const CharacterComponent* member) const;
    // Within followSpacing of a squad member at work.
    bool BesideTheWork(const CharacterComponent& member) const;
    // As near the player as its place, or beside the squad at work and no farther from the
    // player than a member at work.
    bool AmongTheWork(const CharacterComponent& member) const;
    // Beside the squad at work, or its last chase was hemmed in short of its place.
    bool WithTheWork(const CharacterComponent& member) const;
    // The member's place round the player becomes where it stands (till the next stop).
    void TakePlaceHere(CharacterComponent& member) const;
    // Switches the members of `kind` that have `state` (and, with `needsRoom`, only while
    // the inventory has room) into work on `resource`; the rest of the squad to Idle.
    void SwitchSquad(InteractablesComponent& resource, std::initializer_list<CharacterType> kinds,
                     StateType state, bool needsRoom);
    void Unsubscribe();

    std::map<InteractablesType, StateType> states;
    std::vector<Contact> pool;
    std::vector<Contact> examined;  // Work's copy of the pool, kept to reuse its storage
    std::vector<engine::Ref<InteractablesComponent>> fields;  // for FieldWithinReach
    std::vector<CharacterComponent*> followers;  // GatherSquad's list, kept for its storage
    bool subscribed = false;
    bool workPending = false;                       // a pass waits for the next physics step
    std::size_t placedFollowers = 0;                // how many followers the places were given to
    glm::vec3 placesHeading{0.0f, 0.0f, 1.0f};       // the player's way they were laid behind
    engine::Ref<InteractablesComponent> squadWork;  // what the stop set the squad to work on
};
