#pragma once
// NodeComponent: a locked ground tile of a level. While locked the tile carries the tag
// "NewGround", shows its remaining price over it, keeps characters off with its obstacle
// and hides its ground; the player standing on it pays coins into it (GroundOpenerSystem)
// until it opens.
//
// Content: {"type": "NodeComponent", "Price": 15, "Ground": {"ref": "Ground"},
//           "border": {"ref": "Border"}}
// The tile object also carries a trigger collider (reaching a little past the obstacle),
// a NavMeshObstacle and, somewhere below it, the Text label of the price.

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"

#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/render/text.h"

class NodeComponent : public engine::Component {
public:
    // Called by the level loader once per tile at start: a count >= 0 (the saved remaining
    // price) replaces Price, a negative one keeps the authored price; a tile with nothing
    // left to pay opens at once.
    void PreStart(std::int32_t count);
    // Opens the tile: ground shown and grown back to its authored size, border and price hidden,
    // obstacle and trigger off, the tag cleared. Dispatches OnNewGroundOpened.
    void OpenGround();

    engine::Text* PriceText() const { return priceText.get(); }
    void SetPriceText(engine::Text* text) { priceText = text; }
    // Shows Price in the label.
    void ShowPrice();
    // Locked: its trigger still reacts to the player.
    bool IsLocked() const;

    void Awake() override;
    // The player's collider switched off, put away with its object or destroyed while on
    // the tile is the player leaving it: the physics world tells no exit for a collider
    // that went away, and the tile would take coins on while he walks off.
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Ref<engine::Object> Ground;             ///< hidden and scaled to zero while locked
    engine::Ref<engine::Object> border;             ///< the locked look, hidden when the tile opens
    engine::Ref<engine::NavMeshObstacle> obstacle;  ///< the tile's own, taken at creation
    std::int32_t Price = 0;  ///< [coins] still to pay; the authored value is the full price
    engine::Ref<engine::Collider> NodeOpener;  ///< the tile's own trigger, taken at creation

    template <class B>
    static void Describe(B& t) {
        t.Field("Ground", &NodeComponent::Ground);
        t.Field("border", &NodeComponent::border);
        t.Field("Price", &NodeComponent::Price);
    }

private:
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Collider> playerOn;  // the player's collider while he is on the tile
    bool playerWasOn = false;
    glm::vec3 groundScale{1.0f};  // the Ground's authored scale, which opening grows it back to
};
