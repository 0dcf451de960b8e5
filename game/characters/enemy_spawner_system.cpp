/*
 * Fills the level with enemies and removes them again when they die. OnInit subscribes to deaths
 * first and then spawns, so a death signalled from the first enemy on is handled.
 */
#include "game/characters/enemy_spawner_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/signals/signals.h"
#include "game/characters/fsm_component.h"
#include "game/model/game_signals.h"

void EnemySpawnerSystem::OnInit() {
    engine::Signals::Get<OnCharacterDead>().Subscribe<&EnemySpawnerSystem::RemoveDeadEnemy>(*this);
    if (!game->SpawnPoints.empty()) SpawnEnemies();
}

void EnemySpawnerSystem::SpawnEnemies() {
    // Tested before the loop, so a missing template throws before a single enemy is created or
    // listed.
    if (enemies.empty() || !enemies[0]) {
        throw std::out_of_range("EnemySpawnerSystem: spawn points but no enemy template");
    }
    for (std::size_t i = 0; i < game->SpawnPoints.size(); ++i) {
        engine::Object* point = game->SpawnPoints[i].get();
        if (!point) continue;
        const engine::Transform& at = point->transform();
        engine::Object& copy =
            engine::Instantiate(enemies[0]->object(), at.position(), at.rotation());
        auto* enemy = copy.GetComponent<EnemyComponent>();
        game->Enemies.push_back(enemy);
        enemy->InitCharacter(player);
        // InitCharacter has to come first: it is what finds the FSMComponent tested here.
        if (enemy->FSMComponent) enemy->FSMComponent->Init(game);
        enemy->SpawnPos = at.position();
    }
}

void EnemySpawnerSystem::RemoveDeadEnemy(CharacterComponent* character) {
    if (!character || character->Type != CharacterType::Enemy) return;
    auto& list = game->Enemies;
    auto it = std::find_if(
        list.begin(), list.end(),
        [character](const engine::Ref<EnemyComponent>& e) { return e.get() == character; });
    // A character that is not on the list is left alone, neither erased nor destroyed.
    if (it == list.end()) return;
    // Taken off the list before it is destroyed, so later walks do not meet it.
    list.erase(it);
    engine::Destroy(character->object());
}
