#pragma once
// EnemyResourceComponent: an enemy seen as work, on the enemy's own object beside its
// trigger volume. A squad member touching it is switched into the fight by the foreman;
// the enemy itself loses health through EnemyComponent, never through this face.

#include "game/characters/interactables_component.h"

class EnemyResourceComponent : public InteractablesComponent {
public:
    EnemyResourceComponent() { type = InteractablesType::Enemy; }

    // Always true: an enemy can always be fought.
    bool CanInteract() override { return true; }
    // Not for enemies: each throws std::logic_error.
    void TakeDamage(ToolComponent* tool) override;
    void Destruct(ToolComponent* tool) override;

    template <class B>
    static void Describe(B& t) {
        InteractablesComponent::Describe(t);
    }
};
