#pragma once
// InteractablesComponent: the abstract base of everything a character works on (trees,
// stones, fields, and enemies seen as work targets).
//
// Names for code built on it:
//   - Content writes the kind of target under "kind" (the content key "type" names the
//     component's class) and the unit a hit yields under "resourceType":
//         {"type": "ResourceComponent", "kind": "Resource", "resourceType": "Wood"}
//   - The accessors are Type() and ResourceType(). Inside this class and every class derived
//     from it, the member function ResourceType hides the enumeration of the same name, so
//     those classes write the enumeration as ::ResourceType (the same way BuildingComponent
//     writes ::CharacterType).
//   - Derived classes call InteractablesComponent::Describe(type) first in their Describe.

#include "engine/core/object.h"
#include "game/model/game_enums.h"

class ToolComponent;

class InteractablesComponent : public engine::Component {
public:
    InteractablesType Type() const { return type; }
    ::ResourceType ResourceType() const { return resourceType; }

    // Whether a character may be sent to work on it now.
    virtual bool CanInteract() = 0;
    // One hit of `tool` (never null; its owner is the character holding it).
    virtual void TakeDamage(ToolComponent* tool) = 0;
    // The target is used up by the hit of `tool`.
    virtual void Destruct(ToolComponent* tool) = 0;

    template <class B>
    static void Describe(B& t) {
        t.Field("kind", &InteractablesComponent::type);
        t.Field("resourceType", &InteractablesComponent::resourceType);
    }

    // Authored; public so that code and tests building targets can set them.
    InteractablesType type = InteractablesType::Resource;  ///< what kind of target
    ::ResourceType resourceType = ::ResourceType::Stone;   ///< the unit one hit yields
};
