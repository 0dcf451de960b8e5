/*
 * Runs tweens out of a pool of slots, where a handle is a slot index plus the generation it was
 * issued for. Create fills a slot, Advance lets its delay run out, has Begin read the start value,
 * then has Apply write a blend of start and end to the target. Callbacks may create or kill tweens
 * in the middle of a walk, so the walks skip serials issued after they began and recheck the
 * generation after running user code. A tween that ends by time or by a completing kill goes
 * through Finish; the other endings go straight to Free, which drops the completion.
 */
#include "engine/tween/tween_system.h"

#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// The glm::quat constructor takes w first while the vector keeps it last, so the identity, stored
// as (0, 0, 0, 1), comes back as quat(1, 0, 0, 0).
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

// Calls a stored callback with the callback moved out of its slot for the call, so the
// callback may kill its own tween (which clears the slot) without destroying itself.
template <class Fn, class... Args>
void CallStored(Fn& stored, std::uint32_t& generation, Args... args) {
    if (!stored) return;
    const std::uint32_t before = generation;
    Fn call = std::move(stored);
    stored = nullptr;
    try {
        call(args...);
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a tween callback: ") + e.what());
    } catch (...) {
        Log::Error("Exception in a tween callback");
    }
    // The callback goes back only if the slot still belongs to the same tween and the call did not
    // install a replacement. Otherwise the old callable is destroyed here, after its call has
    // returned.
    if (generation == before && !stored) stored = std::move(call);
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {
    Grow();
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::Grow() {
    chunks_.push_back(std::make_unique<Slot[]>(kChunk));
    // Reserving for every slot in the pool means that Free can push an index without allocating.
    free_.reserve(count_ + kChunk);
    // Lowest index first out of the free list, so slots are reused in order.
    for (std::uint32_t i = kChunk; i-- > 0;) free_.push_back(count_ + i);
    // Raised last, because the loop above numbers the new slots from the old count: the second
    // chunk adds 128 to 255, and 128 is handed out first.
    count_ += kChunk;
}

Tween TweenSystem::Create(Kind kind, Tracked* target, bool targetIsComponent, glm::vec4 end,
                          float duration) {
    // May run inside a callback during Advance. Growing adds a chunk and leaves existing slots
    // where they are, so slot references held further up the stack stay valid.
    if (free_.empty()) Grow();
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Slot& s = At(index);
    s.active = true;
    s.started = false;
    s.kind = kind;
    // Remembered apart from the reference, so that a target that has died can be told from a tween
    // that had none.
    s.hasTarget = target != nullptr;
    s.targetIsComponent = targetIsComponent;
    s.target = target;
    s.beyond360 = false;
    s.ease = Ease::OutQuad;
    s.loopType = LoopType::Restart;
    s.loops = 1;
    s.loopsDone = 0;
    s.colorOf = nullptr;
    s.from = s.to = glm::vec4(0.0f);
    s.end = end;
    // A negative or NaN duration becomes 0, which Advance treats as finished on the first step
    // after any delay.
    s.duration = duration > 0.0f ? duration : 0.0f;
    s.elapsed = 0.0f;
    s.serial = nextSerial_++;
    ++active_;
    return Tween(this, index, s.generation);
}

// Turns a handle back into its slot, or null once that tween has ended. If slot 5 was issued at
// generation 3 and then freed, it is at generation 4, so the old handle no longer matches even
// when the slot is in use again.
TweenSystem::Slot* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= count_) return nullptr;
    Slot& s = At(index);
    return s.active && s.generation == generation ? &s : nullptr;
}

void TweenSystem::Free(Slot& s, std::uint32_t index) {
    // A second call must do nothing, or the index would enter the free list twice and two tweens
    // would share one slot.
    if (!s.active) return;
    s.active = false;
    ++s.generation;
    s.target = nullptr;
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.onValue = nullptr;
    free_.push_back(index);
    --active_;
}

// Runs once per tween, when its delay is over or a completing kill needs its values. Reading the
// start this late makes the tween leave from where the target is then, not from where it was at
// creation.
bool TweenSystem::Begin(Slot& s) {
    s.started = true;
    Tracked* t = s.target.get();
    if (s.hasTarget && !t) return false;
    auto transform = [&]() -> Transform& { return static_cast<Object*>(t)->transform(); };
    switch (s.kind) {
        case Kind::Position:
            s.from = glm::vec4(transform().position(), 0.0f);
            s.to = s.end;
            break;
        case Kind::LocalPosition:
            s.from = glm::vec4(transform().localPosition(), 0.0f);
            s.to = s.end;
            break;
        case Kind::Height:
            // Single-number kinds use only the x component, so the height sits in x although it is
            // the y of the position.
            s.from.x = transform().position().y;
            s.to = s.end;
            break;
        case Kind::Scale:
            s.from = glm::vec4(transform().localScale(), 0.0f);
            s.to = s.end;
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            const bool local = s.kind == Kind::LocalRotation;
            const glm::quat q = local ? transform().localRotation() : transform().rotation();
            // Euler angles are blended as plain numbers, so going from 0 to 720 degrees makes two
            // full turns. As quaternions both ends would be the same orientation and nothing would
            // turn.
            if (s.beyond360) {
                s.from = glm::vec4(EulerFromQuat(q), 0.0f);
                s.to = s.end;
            } else {
                s.from = FromQuat(q);
                s.to = FromQuat(QuatFromEuler(glm::vec3(s.end)));
            }
            break;
        }
        case Kind::AnchoredPosition: {
            auto* rt = static_cast<RectTransform*>(static_cast<Component*>(t));
            s.from = glm::vec4(rt->anchoredPosition, 0.0f, 0.0f);
            s.to = s.end;
            break;
        }
        case Kind::UiPosition: {
            auto* rt = static_cast<RectTransform*>(static_cast<Component*>(t));
            s.from = glm::vec4(rt->anchoredPosition, 0.0f, 0.0f);
            // The conversion to an anchored position is made once, here, so later layout changes
            // do not move the goal of a running tween.
            s.to = glm::vec4(rt->AnchoredPositionFor(glm::vec2(s.end)), 0.0f, 0.0f);
            break;
        }
        case Kind::Alpha: {
            Color* c = s.colorOf(*static_cast<Component*>(t));
            s.from.x = c->a;
            s.to = s.end;
            break;
        }
        case Kind::Value:
            s.to = s.end;  // `from` was given
            break;
    }
    return true;
}

void TweenSystem::Apply(Slot& s, float share) {
    Tracked* t = s.target.get();
    if (s.hasTarget && !t) return;
    // All kinds share this blend, and share 0 gives the start value. Quaternion rotations ignore
    // it and use slerp below, since a component-wise blend would not keep unit length.
    const glm::vec4 v = s.from + (s.to - s.from) * share;
    auto transform = [&]() -> Transform& { return static_cast<Object*>(t)->transform(); };
    switch (s.kind) {
        case Kind::Position:
            transform().SetPosition(glm::vec3(v));
            break;
        case Kind::LocalPosition:
            transform().SetLocalPosition(glm::vec3(v));
            break;
        case Kind::Height: {
            // The position is read afresh each time, so x and z may be moved by other code while
            // this tween drives y.
            glm::vec3 p = transform().position();
            p.y = v.x;
            transform().SetPosition(p);
            break;
        }
        case Kind::Scale:
            transform().SetLocalScale(glm::vec3(v));
            break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            glm::quat q;
            if (s.beyond360)
                q = QuatFromEuler(glm::vec3(v));
            else if (share == 1.0f)
                q = ToQuat(s.to);
            else
                q = glm::slerp(ToQuat(s.from), ToQuat(s.to), share);
            if (s.kind == Kind::Rotation)
                transform().SetRotation(q);
            else
                transform().SetLocalRotation(q);
            break;
        }
        case Kind::AnchoredPosition:
        case Kind::UiPosition:
            static_cast<RectTransform*>(static_cast<Component*>(t))->anchoredPosition =
                glm::vec2(v);
            break;
        case Kind::Alpha:
            s.colorOf(*static_cast<Component*>(t))->a = v.x;
            break;
        case Kind::Value:
            // This runs user code, which may kill this tween or reuse its slot; callers compare
            // the generation after Apply for that reason.
            CallStored(s.onValue, s.generation, v.x);
            break;
    }
}

// The share at which a tween comes to rest. Yoyo with 2 loops goes there and back and ends at 0;
// with 3 loops it ends at 1. Endless loops, with a negative count, give 1 when completed by a
// kill.
float TweenSystem::FinalShare(const Slot& s) const {
    const bool backAtStart = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
    return backAtStart ? 0.0f : 1.0f;
}

void TweenSystem::Finish(std::uint32_t index, bool runCompletion) {
    Slot& s = At(index);
    // Taken out before Free, which would clear it. With the slot already free, the completion may
    // start a tween that reuses this very slot.
    TweenCallback<void()> completion = std::move(s.onComplete);
    Free(s, index);
    if (runCompletion && completion) {
        try {
            completion();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a tween completion: ") + e.what());
        } catch (...) {
            Log::Error("Exception in a tween completion");
        }
    }
}

void TweenSystem::KillSlot(std::uint32_t index, bool complete) {
    Slot& s = At(index);
    if (!s.active) return;
    if (!complete) {
        Free(s, index);
        return;
    }
    const std::uint32_t generation = s.generation;
    // A tween still in its delay has no start value yet, and an even Yoyo has to end on it.
    if (!s.started && !Begin(s)) {
        Free(s, index);
        return;
    }
    Apply(s, FinalShare(s));
    // The value callback run by Apply may have killed this tween already; finishing then would end
    // whichever tween now holds the slot.
    if (s.active && s.generation == generation) Finish(index, true);
}

int TweenSystem::Kill(Tracked& target, bool isObject, bool complete) {
    int killed = 0;
    // A completion may start a new tween on the same target: that one lives on.
    const std::uint64_t before = nextSerial_;
    for (std::uint32_t i = 0; i < count_; ++i) {
        Slot& s = At(i);
        if (!s.active || !s.hasTarget || s.serial >= before) continue;
        Tracked* t = s.target.get();
        if (!t) continue;
        bool match = t == &target;
        // Killing by object also catches tweens on its components, such as the alpha of an image
        // on it. Killing by component matches that component alone.
        if (!match && isObject && s.targetIsComponent)
            match = &static_cast<Component*>(t)->object() == static_cast<Object*>(&target);
        if (!match) continue;
        KillSlot(i, complete);
        ++killed;
    }
    return killed;
}

void TweenSystem::Advance(float seconds) {
    const std::uint64_t before = nextSerial_;  // tweens made by callbacks start next frame
    const std::uint32_t count = count_;
    for (std::uint32_t i = 0; i < count; ++i) {
        Slot& s = At(i);
        if (!s.active || s.serial >= before) continue;
        if (s.hasTarget && !s.target) {  // destroyed: ends quietly
            Free(s, i);
            continue;
        }
        // The delay is negative elapsed time. With 0.05 s of delay left and a step of 0.1 s, the
        // tween starts already 0.05 s into its first loop.
        s.elapsed += seconds;
        if (s.elapsed < 0.0f) continue;  // delayed
        if (!s.started && !Begin(s)) {
            Free(s, i);
            continue;
        }
        bool done = false;
        float share = 0.0f;
        if (s.duration <= 0.0f) {
            done = true;
        } else {
            const float cycles = s.elapsed / s.duration;
            // A negative loop count never gets here, so it repeats until killed. The finishing
            // step skips the easing and lands exactly on the final share, however far the frame
            // overshot.
            if (s.loops >= 0 && cycles >= static_cast<float>(s.loops)) {
                done = true;
            } else {
                const float loop = std::floor(cycles);
                s.loopsDone = static_cast<int>(loop);
                float t = cycles - loop;
                // Odd loops run backwards: with a duration of 0.5 and 0.6 s elapsed, cycles is
                // 1.2, the loop is 1 and t turns from 0.2 into 0.8.
                if (s.loopType == LoopType::Yoyo && (s.loopsDone & 1)) t = 1.0f - t;
                share = Evaluate(s.ease, t);
            }
        }
        const std::uint32_t generation = s.generation;
        Apply(s, done ? FinalShare(s) : share);
        // Checked after each callback, because the slot may by now be free or hold a newer tween
        // that this step must not touch.
        if (!s.active || s.generation != generation) continue;
        CallStored(s.onUpdate, s.generation);
        if (!s.active || s.generation != generation) continue;
        if (done) Finish(i, true);
    }
}

void TweenSystem::AfterUpdate(World& world) {
    Advance(static_cast<float>(world.clock().deltaTime));
}

void TweenSystem::SceneUnloaded(World&) {
    // Targets of the old scene are gone; tweens without a target stop with their scene too.
    for (std::uint32_t i = 0; i < count_; ++i) {
        Slot& s = At(i);
        // Tweens whose target survives the unload keep running. The others are freed without their
        // completions.
        if (s.active && (!s.hasTarget || !s.target)) Free(s, i);
    }
}

}  // namespace engine
