#pragma once
// ToolComponent: a character's tool, a child object with its own trigger collider. Every
// time the collider enters another object's trigger volume, the object hit reacts by what
// the tool is for (forType): squad members and enemies lose a point of health, trees,
// stones and fields take a hit. The swing animations switch the collider on and off
// through ToolExtensionComponent, so each swing hits once.

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/model/game_enums.h"

class CharacterComponent;

class ToolComponent : public engine::Component {
public:
    CharacterComponent* Owner() const { return owner.get(); }
    InteractablesType Type() const { return forType; }
    engine::Collider* ToolCollider() const { return toolCollider.get(); }

    // The tool collider's enabled flag <- status.
    void EnableTool(bool status);

    // Finds the partners: owner (nearest character at or above), toolCollider (on this
    // object), HitEffect (first particle effect at or below).
    void Awake() override;

    engine::Ref<engine::Collider> toolCollider;
    InteractablesType forType = InteractablesType::Resource;
    engine::Ref<CharacterComponent> owner;
    engine::Ref<engine::ParticleSystem> HitEffect;  ///< played by the interactable hit

    template <class B>
    static void Describe(B& type) {
        type.Field("toolCollider", &ToolComponent::toolCollider);
        type.Field("forType", &ToolComponent::forType);
        type.Field("owner", &ToolComponent::owner);
        type.Field("HitEffect", &ToolComponent::HitEffect);
    }
};

// The tool switch the animation clips call: clip event "EnableTool" with 1 switches the
// character's tool collider on, any other value off.
class ToolExtensionComponent : public engine::Component {
public:
    // Nothing for a character without a tool.
    void EnableTool(int indexerStatus);

    void Awake() override;
    bool OnMessage(std::string_view handler, int argument) override;

    engine::Ref<CharacterComponent> component;  ///< nearest character at or above

    template <class B>
    static void Describe(B& type) {
        type.Field("component", &ToolExtensionComponent::component);
    }
};

// The owner's class completes the description of `owner` wherever a tool is added.
#include "game/characters/character_component.h"  // IWYU pragma: keep
