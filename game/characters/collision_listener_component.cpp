/*
 * Turns trigger contacts into game signals or a hit. Both callbacks probe the other object for one
 * component or name after another and return at the first match, so a contact has at most one
 * effect. The character is looked up in Start for taking damage, while the signals fetch it again
 * when they are sent.
 */
#include "game/characters/collision_listener_component.h"

#include "engine/physics/collider.h"
#include "engine/signals/signals.h"
#include "game/characters/character_component.h"
#include "game/characters/interactables_component.h"
#include "game/characters/tool_component.h"
#include "game/model/building_component.h"
#include "game/model/game_signals.h"

namespace {

bool IsPlayer(const engine::Object& object) {
    return object.tag() == "Player";
}

}  // namespace

void CollisionListenerComponent::Start() {
    character = GetComponent<CharacterComponent>();
}

void CollisionListenerComponent::OnTriggerEnter(engine::Collider& other) {
    engine::Object& hit = other.object();
    if (auto* interactable = hit.GetComponent<InteractablesComponent>()) {
        engine::Signals::Get<OnObjectCollideSignal>().Dispatch(interactable,
                                                               GetComponent<CharacterComponent>());
        return;
    }
    auto* building = hit.GetComponent<BuildingComponent>();
    // A building touched by an object that is not the player does not end the search: the tool and
    // ship tests below still run for it.
    if (building && IsPlayer(object())) {
        if (building->Type() == BuildingType::Market) {
            engine::Signals::Get<OnMarketEnter>().Dispatch(building);
        } else {
            engine::Signals::Get<OnBuildingCollide>().Dispatch(true, building->Type());
        }
        return;
    }
    auto* tool = hit.GetComponent<ToolComponent>();
    if (tool && tool->forType == InteractablesType::Characters) {
        if (character) character->TakeDamage();
        return;
    }
    if (hit.name() == "Ship") engine::Signals::Get<OnShipCollide>().Dispatch(true);
}

// A tool has no branch here, because its hit is taken once, on entry.
void CollisionListenerComponent::OnTriggerExit(engine::Collider& other) {
    engine::Object& left = other.object();
    auto* building = left.GetComponent<BuildingComponent>();
    if (building && IsPlayer(object())) {
        engine::Signals::Get<OnBuildingCollide>().Dispatch(false, building->Type());
        return;
    }
    if (left.name() == "Ship") {
        engine::Signals::Get<OnShipCollide>().Dispatch(false);
        return;
    }
    // Being last, this test is reached only by objects that the building and ship rules let
    // through.
    if (auto* interactable = left.GetComponent<InteractablesComponent>()) {
        engine::Signals::Get<OnObjectExitColliderSignal>().Dispatch(
            interactable, GetComponent<CharacterComponent>());
    }
}
