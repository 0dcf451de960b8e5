#pragma once
// ToolComponent: what a character hits with (an axe, a sickle, a sword).
//
// A minimal stand-in holding only what the economy reads; the characters' own version
// replaces it.

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "game/model/game_enums.h"

class CharacterComponent;

class ToolComponent : public engine::Component {
public:
    CharacterComponent* Owner() const { return owner.get(); }
    InteractablesType Type() const { return forType; }

    InteractablesType forType = InteractablesType::Resource;  ///< what the tool works on
    engine::Ref<CharacterComponent> owner;                    ///< the character carrying it
    engine::Ref<engine::ParticleSystem> HitEffect;  ///< played by what the tool hits; optional

    template <class B>
    static void Describe(B& t) {
        t.Field("forType", &ToolComponent::forType);
        t.Field("owner", &ToolComponent::owner);
        t.Field("HitEffect", &ToolComponent::HitEffect);
    }
};
