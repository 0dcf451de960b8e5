/*
 * Prepares each placed worker with the player data, then its FSMComponent, and appends it to the
 * shared squad list, skipping empty slots.
 */
#include "game/world/placed_squad_system.h"

#include "game/characters/fsm_component.h"

void PlacedSquadSystem::OnInit() {
    for (auto& worker : Workers) {
        if (!worker) continue;
        worker->InitCharacter(player);
        worker->FSMComponent->Init(game);
        game->Workers.push_back(engine::Ref<CharacterComponent>(worker.get()));
    }
}
