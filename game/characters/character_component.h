#pragma once
// CharacterComponent: a member of the squad or an enemy.
//
// A minimal stand-in holding only what the economy reads (the kind, health, tool and
// carrying capacity) and the player's class; the characters' own version replaces it.

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/model/game_enums.h"

class ToolComponent;

class CharacterComponent : public engine::Component {
public:
    ::CharacterType Type = ::CharacterType::Player;
    std::int32_t Health = 0;             ///< current health; each hit subtracts 1
    engine::Ref<ToolComponent> Tool;     ///< the character's tool, or none
    std::int32_t InventoryCapacity = 0;  ///< units this character adds to the squad's load

    template <class B>
    static void Describe(B& t) {
        t.Field("Type", &CharacterComponent::Type);
        t.Field("Health", &CharacterComponent::Health);
        t.Field("Tool", &CharacterComponent::Tool);
        t.Field("InventoryCapacity", &CharacterComponent::InventoryCapacity);
    }
};

// The character the joystick steers.
class PlayerComponent : public CharacterComponent {};
