/*
 * Advances the registered animators one after another, all through one sample cache that is
 * emptied first. Event handlers may switch animators on or off during the walk: a removal leaves a
 * null hole, erased once the walk ends, so no index shifts under the loop.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/core/world.h"

namespace engine {

void AnimationSystem::Register(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end())
        animators_.push_back(&a);
}

void AnimationSystem::Unregister(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it == animators_.end()) return;
    if (advancing_) {
        *it = nullptr;  // an event handler switched it off during the walk
        hasHoles_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimationSystem::AfterUpdate(World& world) {
    const float dt = static_cast<float>(world.clock().deltaTime);
    advancing_ = true;
    samples_.Clear();
    // Goes by index because a handler may register an animator and so reallocate the vector.
    for (std::size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) {
            World::Guard(*a, "animation", [&] { a->Advance(dt, &samples_); });
        }
    advancing_ = false;
    if (hasHoles_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr),
                         animators_.end());
        hasHoles_ = false;
    }
}

}  // namespace engine
