/*
 * Forwards a component's requests to its object and, through that, to the world. Having no world
 * is allowed: SetEnabled then only stores the flag, StartRoutine logs an error and returns an
 * empty handle, and the stop calls do nothing. transform() and name() need the component to be
 * attached first.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
const std::string& Component::name() const {
    return object_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

int Component::callbackOrder() const {
    // A component without a type description gets order 0.
    const TypeInfo* t = GetTypeInfo();
    return t ? t->callbackOrder : 0;
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not cause another Refresh.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && object_->world()) object_->world()->Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    World* w = object_ ? object_->world() : nullptr;
    if (!w || !object_->activeInHierarchy() || destroyPending_) {
        Log::Error("Routine not started: \"" + (object_ ? object_->name() : std::string("?")) +
                   "\" is inactive");
        return {};
    }
    return w->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (World* w = object_ ? object_->world() : nullptr) w->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (World* w = object_ ? object_->world() : nullptr) w->routines().StopAllOf(this);
}

}  // namespace engine
