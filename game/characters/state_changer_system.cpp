#include "game/characters/state_changer_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/input.h"
#include "engine/physics/collider.h"
#include "engine/signals/signals.h"
#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"
#include "game/characters/interactables_component.h"
#include "game/characters/tool_component.h"
#include "game/model/game_signals.h"

namespace {

bool IsIn(StateType state, std::initializer_list<StateType> set) {
    return std::find(set.begin(), set.end(), state) != set.end();
}

}  // namespace

void StateChangerSystem::OnInit() {
    pool.clear();
    states[InteractablesType::Culture] = StateType::Harvesting;
    states[InteractablesType::Resource] = StateType::Cut;
    states[InteractablesType::Enemy] = StateType::Attack;
    engine::Signals::Get<OnObjectCollideSignal>().Subscribe<&StateChangerSystem::AddSignal>(*this);
    engine::Signals::Get<OnObjectExitColliderSignal>().Subscribe<&StateChangerSystem::RemoveSignal>(
        *this);
    engine::Signals::Get<OnWorkDoneSignal>().Subscribe<&StateChangerSystem::OnWorkDone>(*this);
    subscribed = true;
}

void StateChangerSystem::OnDestroy() {
    Unsubscribe();
}

void StateChangerSystem::Unsubscribe() {
    if (!subscribed) return;
    engine::Signals::Get<OnObjectCollideSignal>().Unsubscribe<&StateChangerSystem::AddSignal>(
        *this);
    engine::Signals::Get<OnObjectExitColliderSignal>()
        .Unsubscribe<&StateChangerSystem::RemoveSignal>(*this);
    engine::Signals::Get<OnWorkDoneSignal>().Unsubscribe<&StateChangerSystem::OnWorkDone>(*this);
    subscribed = false;
}

void StateChangerSystem::OnUpdate() {
    // By index: a request may run code that changes the squad list.
    for (std::size_t i = 0; i < game->Workers.size(); ++i) {
        CharacterComponent* member = game->Workers[i].get();
        if (!member || !member->FSMComponent || member->Type == CharacterType::Player) continue;
        if (member->FSMComponent->GetState() != StateType::Chase) IsResetChase(*member);
    }
    if (engine::Input::GetPointerUp()) {
        StartRoutine(Work());
    } else if (engine::Input::GetPointerDown()) {
        for (std::size_t i = 0; i < game->Workers.size(); ++i) {
            CharacterComponent* member = game->Workers[i].get();
            if (!member) continue;
            if (member->FSMComponent &&
                !IsIn(member->FSMComponent->GetState(),
                      {StateType::Idle, StateType::Moving, StateType::WalkBack, StateType::Dying,
                       StateType::Chase})) {
                member->FSMComponent->SetState(StateType::Idle);
            }
            if (member->Tool) {
                if (engine::Collider* collider = member->Tool->ToolCollider()) {
                    collider->SetEnabled(false);
                }
            }
        }
    }
}

void StateChangerSystem::AddSignal(InteractablesComponent* resource,
                                   CharacterComponent* character) {
    RemoveSignal(nullptr, character);
    pool.push_back({character, resource});
}

void StateChangerSystem::RemoveSignal(InteractablesComponent* /*resource*/,
                                      CharacterComponent* character) {
    std::erase_if(pool, [character](const Contact& c) { return c.character.get() == character; });
}

void StateChangerSystem::OnWorkDone(CharacterComponent* character,
                                    InteractablesComponent* resource) {
    for (std::size_t i = 0; i < pool.size();) {
        if (pool[i].resource.get() != resource) {
            ++i;
            continue;
        }
        engine::Ref<CharacterComponent> worker = pool[i].character;
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        if (worker && worker->FSMComponent) worker->FSMComponent->SetState(StateType::Idle);
    }
    SetIdleState(character);
}

engine::Routine StateChangerSystem::Work() {
    co_await engine::NextPhysicsStep{};
    examined.clear();
    std::swap(examined, pool);
    for (const Contact& contact : examined) {
        CharacterComponent* character = contact.character.get();
        InteractablesComponent* resource = contact.resource.get();
        if (!character || !resource || !resource->CanInteract() || !character->FSMComponent) {
            continue;
        }
        const StateType state = character->FSMComponent->GetState();
        if (state != StateType::Idle && state != StateType::Moving) continue;
        FindCharacterToSwitchState(*resource, *character);
    }
    examined.clear();
}

bool StateChangerSystem::IsResetChase(CharacterComponent& character) {
    if (!character.FSMComponent || character.FSMComponent->GetState() == StateType::Chase) {
        return false;
    }
    if (!game->Player) return false;
    if (GetDistanceSqrMagnitude(character.transform(), game->Player->transform()) >
        chaseRadius * chaseRadius) {
        character.FSMComponent->SetState(StateType::Chase);
        return true;
    }
    return false;
}

void StateChangerSystem::FindCharacterToSwitchState(InteractablesComponent& resource,
                                                    CharacterComponent& character) {
    if (IsResetChase(character)) return;
    switch (resource.Type()) {
        case InteractablesType::Resource:
            SwitchTypeToResources(resource, character);
            break;
        case InteractablesType::Enemy:
            SwitchTypeToEnemy(resource, character);
            break;
        case InteractablesType::Characters:
            SwitchToCharacters(resource, character);
            break;
        case InteractablesType::Culture:
            SwitchToCulture(resource, character);
            break;
    }
}

void StateChangerSystem::SwitchToCulture(InteractablesComponent& resource,
                                         CharacterComponent& /*character*/) {
    SwitchSquad(resource, {CharacterType::Player, CharacterType::Farmer}, StateType::Harvesting,
                true);
}

void StateChangerSystem::SwitchTypeToResources(InteractablesComponent& resource,
                                               CharacterComponent& /*character*/) {
    SwitchSquad(resource, {CharacterType::Woodcutter}, StateType::Cut, true);
}

void StateChangerSystem::SwitchTypeToEnemy(InteractablesComponent& resource,
                                           CharacterComponent& /*character*/) {
    SwitchSquad(resource, {CharacterType::Soldier}, StateType::Attack, false);
}

void StateChangerSystem::SwitchToCharacters(InteractablesComponent& /*resource*/,
                                            CharacterComponent& /*character*/) {
    // The work table has no state for the squad's own kind: nobody changes.
}

void StateChangerSystem::SwitchSquad(InteractablesComponent& resource,
                                     std::initializer_list<CharacterType> kinds, StateType state,
                                     bool needsRoom) {
    for (std::size_t i = 0; i < game->Workers.size(); ++i) {
        CharacterComponent* member = game->Workers[i].get();
        if (!member) continue;
        const bool ofKind = std::find(kinds.begin(), kinds.end(), member->Type) != kinds.end();
        if (ofKind && member->FSMComponent && member->FSMComponent->FindAvailableState(state) &&
            (!needsRoom || InventoryNotFull())) {
            SwitchCharaterState(resource, *member);
        } else {
            SetIdleState(member);
        }
    }
}

void StateChangerSystem::SwitchCharaterState(InteractablesComponent& resource,
                                             CharacterComponent& character) {
    character.transform().LookAt(resource.transform().position());
    character.FSMComponent->SetState(states.at(resource.Type()));
}

void StateChangerSystem::SetIdleState(CharacterComponent* character) {
    if (!character) return;
    if (character->Type == CharacterType::Enemy) {
        for (std::size_t i = 0; i < game->Enemies.size(); ++i) {
            EnemyComponent* enemy = game->Enemies[i].get();
            if (enemy && enemy->FSMComponent) enemy->FSMComponent->SetState(StateType::EnemyIdle);
        }
        return;
    }
    if (character->FSMComponent) character->FSMComponent->SetState(StateType::Idle);
}

bool StateChangerSystem::InventoryNotFull() const {
    return player && player->CurrentResourceCount < player->AllInventoryCapacity;
}

float StateChangerSystem::GetDistanceSqrMagnitude(const engine::Transform& t1,
                                                  const engine::Transform& t2) {
    const glm::vec3 d = t1.position() - t2.position();
    return glm::dot(d, d);
}
