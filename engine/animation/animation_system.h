#pragma once
// AnimationSystem: advances every enabled Animator of a world after Update (a facility).

#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/facility.h"

namespace engine {

class Animator;
class World;

class AnimationSystem : public Facility {
public:
    explicit AnimationSystem(World&) { animators_.reserve(64); }
    int Order() const override { return 10; }  // after the tweens

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t count() const { return animators_.size(); }

    void AfterUpdate(World& world) override;

private:
    std::vector<Animator*> animators_;
    ClipSampleCache samples_;  // cleared every frame
    bool advancing_ = false;
    bool hasHoles_ = false;
};

}  // namespace engine
