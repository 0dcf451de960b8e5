#pragma once
// CollisionListenerComponent: the squad's contact sensor, on the player's and each worker's
// object beside the character's trigger collider. It turns contacts into game signals:
//
// On entry, the first rule that matches:
//   1. the other object is an interactable: OnObjectCollideSignal(interactable, character)
//   2. it is a building and this object is tagged "Player": OnMarketEnter(building) for the
//      market, OnBuildingCollide(true, type) for the others
//   3. it carries a tool meant for the squad (forType Characters): the character takes a hit
//   4. it is named "Ship": OnShipCollide(true)
// On exit, the first rule that matches:
//   1. a building, this object tagged "Player": OnBuildingCollide(false, type), market too
//   2. named "Ship": OnShipCollide(false)
//   3. an interactable: OnObjectExitColliderSignal(interactable, character)

#include "engine/core/object.h"
#include "engine/core/ref.h"

class CharacterComponent;

class CollisionListenerComponent : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Ref<CharacterComponent> character;  ///< on the same object, taken at start
};
