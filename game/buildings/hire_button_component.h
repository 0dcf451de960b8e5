#pragma once
// HireButtonComponent: one hire button of the main-house panel. When it first becomes
// active its button's click dispatches OnHiringButtonClick(Type, BType, true); the hiring
// system writes "hired/limit" into its label.
//
// Content: {"type": "HireButtonComponent", "kind": "Farmer", "BType": "FarmerHouse",
//           "text": {"ref": "Count#Text"}, "button": {"ref": "#Button"}}

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "game/model/game_enums.h"

class HireButtonComponent : public engine::Component {
public:
    void Start() override;

    CharacterType Type = CharacterType::Farmer;      ///< the kind this button hires
    BuildingType BType = BuildingType::FarmerHouse;  ///< the house whose level limits it
    engine::Ref<engine::Text> text;                  ///< "hired/limit"
    engine::Ref<engine::Button> button;

    template <class B>
    static void Describe(B& t) {
        // Content names the kind "kind": "type" there names the component class.
        t.Field("kind", &HireButtonComponent::Type);
        t.Field("BType", &HireButtonComponent::BType);
        t.Field("text", &HireButtonComponent::text);
        t.Field("button", &HireButtonComponent::button);
    }
};
