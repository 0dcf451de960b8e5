#pragma once
// EnemyComponent: the enemies' character. It finds its parts when it first becomes active
// (InitCharacter does the same but keeps the starting health), and takes a hit whenever a
// tool meant for enemies (forType Enemy) enters its trigger volume. Its behaviours, spawner
// and interactable face come with the enemies.

#include "game/characters/character_component.h"

class EnemyComponent : public CharacterComponent {
public:
    // `player` is not used.
    void InitCharacter(std::shared_ptr<Tessam::PlayerData> player) override;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void FindParts();
};
