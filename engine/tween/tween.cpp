/*
 * The front end of the tween system: creators ask a TweenSystem for a slot and return a small
 * handle made of the system, a slot index and a generation. Setters and queries look the slot up
 * through Find first and do nothing, or return a neutral value, when it yields null, so a handle
 * may outlive its tween. It holds a plain pointer to the system and must not be used after that is
 * destroyed. The static Kill overloads start from a target and find the system through its world.
 */
#include "engine/tween/tween.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

TweenSystem& SystemOf(const Object& o) {
    World* w = o.world();
    // An object without a world uses the current one. The static Kill overloads make the same
    // choice, so they look in the system where the tween was made as long as neither world has
    // changed.
    return (w ? *w : World::Current()).facility<TweenSystem>();
}

}  // namespace

// --- Creators ------------------------------------------------------------------------------

Tween Tween::Move(Transform& t, glm::vec3 p, float d) {
    // The target is the object, not the transform, so the Kill overloads for objects can match it.
    // The third argument is true where a component is passed and false for an object or no target.
    // End values of every kind travel in one vec4, padded with zeros.
    return SystemOf(t.object())
        .Create(TweenSystem::Kind::Position, &t.object(), false, glm::vec4(p, 0.0f), d);
}
Tween Tween::LocalMove(Transform& t, glm::vec3 p, float d) {
    return SystemOf(t.object())
        .Create(TweenSystem::Kind::LocalPosition, &t.object(), false, glm::vec4(p, 0.0f), d);
}
Tween Tween::MoveY(Transform& t, float y, float d) {
    // A single number goes in the x component, as it does for Alpha and Value.
    return SystemOf(t.object())
        .Create(TweenSystem::Kind::Height, &t.object(), false, glm::vec4(y, 0.0f, 0.0f, 0.0f), d);
}
Tween Tween::Scale(Transform& t, glm::vec3 s, float d) {
    return SystemOf(t.object())
        .Create(TweenSystem::Kind::Scale, &t.object(), false, glm::vec4(s, 0.0f), d);
}
Tween Tween::Scale(Transform& t, float s, float d) {
    return Scale(t, glm::vec3(s), d);
}

Tween Tween::Rotate(Transform& t, glm::vec3 euler, float d, RotateMode mode) {
    TweenSystem& sys = SystemOf(t.object());
    Tween tw =
        sys.Create(TweenSystem::Kind::Rotation, &t.object(), false, glm::vec4(euler, 0.0f), d);
    // Create takes no rotation mode, so it is written into the slot afterwards. The index is fresh
    // from Create, so At needs no generation check.
    sys.At(tw.index_).beyond360 = mode == RotateMode::Beyond360;
    return tw;
}
Tween Tween::LocalRotate(Transform& t, glm::vec3 euler, float d, RotateMode mode) {
    TweenSystem& sys = SystemOf(t.object());
    Tween tw =
        sys.Create(TweenSystem::Kind::LocalRotation, &t.object(), false, glm::vec4(euler, 0.0f), d);
    sys.At(tw.index_).beyond360 = mode == RotateMode::Beyond360;
    return tw;
}

Tween Tween::AnchorPos(RectTransform& rt, glm::vec2 p, float d) {
    return SystemOf(rt.object())
        .Create(TweenSystem::Kind::AnchoredPosition, &rt, true, glm::vec4(p, 0.0f, 0.0f), d);
}
Tween Tween::UiMove(RectTransform& rt, glm::vec2 screenPoint, float d) {
    return SystemOf(rt.object())
        .Create(TweenSystem::Kind::UiPosition, &rt, true, glm::vec4(screenPoint, 0.0f, 0.0f), d);
}

Tween Tween::Fade(Component& c, float alpha, float d, ColorOf colorOf) {
    TweenSystem& sys = SystemOf(c.object());
    Tween tw =
        sys.Create(TweenSystem::Kind::Alpha, &c, true, glm::vec4(alpha, 0.0f, 0.0f, 0.0f), d);
    // This function sees only a Component; colorOf comes from the template Fade, which knows the
    // concrete type and can reach its color.
    sys.At(tw.index_).colorOf = colorOf;
    return tw;
}

Tween Tween::Value(float from, float to, float d, TweenCallback<void(float)> onValue) {
    TweenSystem& sys = World::Current().facility<TweenSystem>();
    Tween tw =
        sys.Create(TweenSystem::Kind::Value, nullptr, false, glm::vec4(to, 0.0f, 0.0f, 0.0f), d);
    TweenSystem::Slot& s = sys.At(tw.index_);
    // There is no target to read a start value from, so it is set here.
    s.from.x = from;
    s.onValue = std::move(onValue);
    return tw;
}

// --- Killing --------------------------------------------------------------------------------

int Tween::Kill(Transform& target, bool complete) {
    return Kill(target.object(), complete);
}

int Tween::Kill(Object& target, bool complete) {
    World* w = target.world() ? target.world() : World::TryCurrent();
    // findFacility may give null, which means there are no tweens to end, and the count is 0.
    auto* sys = w ? w->findFacility<TweenSystem>() : nullptr;
    // The true takes in the tweens of the object's components as well; the Component overload
    // passes false and ends only its own.
    return sys ? sys->Kill(target, true, complete) : 0;
}

int Tween::Kill(Component& target, bool complete) {
    World* w = target.object().world() ? target.object().world() : World::TryCurrent();
    auto* sys = w ? w->findFacility<TweenSystem>() : nullptr;
    return sys ? sys->Kill(target, false, complete) : 0;
}

// --- Shaping --------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = system_ ? system_->Find(index_, generation_) : nullptr) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // A delay is kept as negative elapsed time: SetDelay(0.5f) sets elapsed to -0.5. Negative or
    // NaN seconds count as no delay, and a tween that has started keeps its time.
    if (auto* s = system_ ? system_->Find(index_, generation_) : nullptr)
        if (!s->started) s->elapsed = -(seconds > 0.0f ? seconds : 0.0f);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto* s = system_ ? system_->Find(index_, generation_) : nullptr) {
        // So -3 becomes -1 (for ever), 0 becomes 1, and 3 stays 3.
        s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(TweenCallback<void()> callback) {
    // A callback given to a tween that has ended is dropped, not run.
    if (auto* s = system_ ? system_->Find(index_, generation_) : nullptr)
        s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback<void()> callback) {
    if (auto* s = system_ ? system_->Find(index_, generation_) : nullptr)
        s->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::SetTarget(Object& target) {
    if (auto* s = system_ ? system_->Find(index_, generation_) : nullptr) {
        // The other kinds got their target at creation and keep it; for them this call changes
        // nothing.
        if (s->kind == TweenSystem::Kind::Value) {
            s->target = &target;
            s->hasTarget = true;
            s->targetIsComponent = false;
        }
    }
    return *this;
}

Tween& Tween::SetTarget(Component& target) {
    if (auto* s = system_ ? system_->Find(index_, generation_) : nullptr) {
        if (s->kind == TweenSystem::Kind::Value) {
            s->target = &target;
            s->hasTarget = true;
            // Must agree with the line that sets target, since the same field takes an Object or a
            // Component.
            s->targetIsComponent = true;
        }
    }
    return *this;
}

void Tween::Kill(bool complete) {
    // KillSlot takes only the index, so the generation is checked first; a stale handle could
    // otherwise end a newer tween in the same slot.
    if (system_ && system_->Find(index_, generation_)) system_->KillSlot(index_, complete);
}

bool Tween::IsActive() const {
    return system_ && system_->Find(index_, generation_);
}

float Tween::elapsed() const {
    auto* s = system_ ? system_->Find(index_, generation_) : nullptr;
    // During a delay elapsed is negative and is reported as 0.
    return s && s->elapsed > 0.0f ? s->elapsed : 0.0f;
}

}  // namespace engine
