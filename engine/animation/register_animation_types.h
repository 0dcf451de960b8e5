#pragma once

namespace engine {

// Animator and the AnimationClip asset, by the names content uses.
void RegisterAnimationTypes();

}  // namespace engine
