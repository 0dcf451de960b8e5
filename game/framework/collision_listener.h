#pragma once
// CollisionListener: relays its object's trigger contacts to subscribers, with the other
// collider. An event without subscribers is not raised.
//
// The engine's contacts are all triggers, so there are no physical-collision events.

#include "engine/core/world.h"
#include "game/framework/event.h"

namespace Tessam {

class CollisionListener : public engine::Component {
public:
    Event<engine::Collider&> TriggerEnterEvent;
    Event<engine::Collider&> TriggetExitEvent;

    void OnTriggerEnter(engine::Collider& other) override {
        if (TriggerEnterEvent.HasSubscribers()) TriggerEnterEvent.Raise(other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (TriggetExitEvent.HasSubscribers()) TriggetExitEvent.Raise(other);
    }
};

}  // namespace Tessam
