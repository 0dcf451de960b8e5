/*
 * Keeps a tile locked until its price is paid. Creation collapses the ground, then PreStart
 * settles the price and may open the tile at once. Until it opens, trigger contacts and a
 * per-frame check report the player's coming and going through OnNewGroundCollide, whose handler
 * takes the coins.
 */
#include "game/economy/node_component.h"

#include <string>

#include <glm/vec3.hpp>

#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"
#include "engine/tween/tween.h"
#include "game/characters/character_component.h"
#include "game/model/game_signals.h"

void NodeComponent::Awake() {
    priceText = GetComponentInChildren<engine::Text>(true);
    ShowPrice();
    NodeOpener = GetComponent<engine::Collider>();
    obstacle = GetComponent<engine::NavMeshObstacle>();
    if (Ground) {
        // Read before the scale is zeroed, or opening would grow the ground back to nothing.
        groundScale = Ground->transform().localScale();
        Ground->transform().SetLocalScale(glm::vec3(0.0f));
        Ground->SetActive(false);
    }
}

void NodeComponent::ShowPrice() {
    if (priceText) priceText->text = std::to_string(Price);
}

bool NodeComponent::IsLocked() const {
    return NodeOpener && NodeOpener->enabled();
}

void NodeComponent::PreStart(std::int32_t count) {
    // With an authored Price of 15, -1 keeps 15, 6 leaves 6 to pay, and 0 opens the tile.
    if (count >= 0) Price = count;
    if (Price <= 0) OpenGround();
    ShowPrice();
}

void NodeComponent::OpenGround() {
    // Makes IsLocked false before OnNewGroundOpened goes out.
    if (NodeOpener) NodeOpener->SetEnabled(false);
    if (Ground) Ground->SetActive(true);
    if (border) border->SetActive(false);
    if (obstacle) obstacle->SetEnabled(false);
    if (priceText) priceText->object().SetActive(false);
    object().SetTag("Untagged");
    if (Ground) engine::Tween::Scale(Ground->transform(), groundScale, 1.0f);
    engine::Signals::Get<OnNewGroundOpened>().Dispatch();
}

void NodeComponent::Update() {
    // playerWasOn tells a destroyed collider from a tile nobody stood on, since playerOn is null
    // in both cases.
    if (!playerWasOn || (playerOn && playerOn->isActiveAndEnabled())) return;
    playerOn = nullptr;
    playerWasOn = false;
    engine::Signals::Get<OnNewGroundCollide>().Dispatch(this, false);
}

void NodeComponent::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetComponent<PlayerComponent>()) return;
    playerOn = other;
    playerWasOn = true;
    engine::Signals::Get<OnNewGroundCollide>().Dispatch(this, true);
}

void NodeComponent::OnTriggerExit(engine::Collider& other) {
    if (!other.GetComponent<PlayerComponent>()) return;
    playerOn = nullptr;
    playerWasOn = false;
    engine::Signals::Get<OnNewGroundCollide>().Dispatch(this, false);
}
