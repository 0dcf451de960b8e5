#pragma once
// EnemySpawnerSystem: one enemy at every spawn point of the level when its game state
// starts, a copy of the first template of `enemies` (the others are not used). A dead
// enemy does not come back: the roster's death handler takes it out of GameData.Enemies
// and destroys it.

#include <vector>

#include "engine/core/ref.h"
#include "game/characters/enemy_component.h"
#include "game/framework/game_system.h"

class EnemySpawnerSystem : public Tessam::GameSystem, public Tessam::IIniting {
public:
    std::vector<engine::Ref<EnemyComponent>> enemies;  ///< templates; only the first is used

    // Spawns when GameData.SpawnPoints is not empty.
    void OnInit() override;
    // For each spawn point in order: a copy of enemies[0] at its position and rotation,
    // listed in GameData.Enemies, initialised, SpawnPos set. Throws std::out_of_range when
    // there are spawn points but no template.
    void SpawnEnemies();

    template <class B>
    static void Describe(B& type) {
        GameSystem::Describe(type);
        type.Field("enemies", &EnemySpawnerSystem::enemies);
    }
};
