#include "game/characters/fsm_systems.h"

#include "game/characters/character_component.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"

namespace {

void WorkOn(CharacterComponent* character) {
    if (character && character->FSMComponent) character->FSMComponent->Work();
}

// By index: a behaviour's work may add to or remove from the list it is walked from.
template <class T>
void WorkOnAll(const std::vector<engine::Ref<T>>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) WorkOn(list[i].get());
}

}  // namespace

void FSMPlayerSystem::OnUpdate() {
    WorkOn(game->Player.get());
}

void WorkerFSMSystem::OnUpdate() {
    WorkOnAll(game->Workers);
}

void EnemyFSMSystem::OnUpdate() {
    WorkOnAll(game->Enemies);
}
