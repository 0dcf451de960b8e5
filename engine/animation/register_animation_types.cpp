/*
 * Registers the animation types under their content names; once "Animator" is known, a further
 * call does nothing.
 */
#include "engine/animation/register_animation_types.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/type_builder.h"

namespace engine {

void RegisterAnimationTypes() {
    if (Types::Find("Animator")) return;
    Types::Register<Animator>("Animator");
    Types::Register<AnimationClip>("AnimationClip");
}

}  // namespace engine
