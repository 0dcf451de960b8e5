#pragma once
// PlayerComponent: the character the joystick steers.
//
// A minimal stand-in; the characters' own version replaces it.

#include "game/characters/character_component.h"

class PlayerComponent : public CharacterComponent {
public:
    template <class B>
    static void Describe(B& t) {
        CharacterComponent::Describe(t);
    }
};
