/*
 * Both work operations refuse by throwing, so code that treats an enemy like a harvestable target
 * stops at the call instead of silently having no effect.
 */
#include "game/characters/enemy_resource_component.h"

#include <stdexcept>

void EnemyResourceComponent::TakeDamage(ToolComponent* /*tool*/) {
    throw std::logic_error(
        "EnemyResourceComponent::TakeDamage is not implemented: an enemy "
        "loses health through its EnemyComponent");
}

void EnemyResourceComponent::Destruct(ToolComponent* /*tool*/) {
    throw std::logic_error(
        "EnemyResourceComponent::Destruct is not implemented: an enemy "
        "loses health through its EnemyComponent");
}
