#pragma once
// A facility is one part of the platform that keeps per-world state and joins the frame
// loop at fixed points: contacts, navigation, tweens, animation, drawing. The core knows
// only this interface.

namespace engine {

class World;

class Facility {
public:
    virtual ~Facility() = default;
    // Lower runs first at every hook.
    virtual int Order() const { return 0; }
    // Inside each physics step, after FixedUpdate: move colliders, deliver contacts.
    virtual void PhysicsStep(World&) {}
    // After Update and the routines: tweens, animation, navigation agents.
    virtual void AfterUpdate(World&) {}
    // After LateUpdate and delayed tasks.
    virtual void Draw(World&) {}
    // After the old scene's objects are gone and before the new scene is built.
    virtual void SceneUnloaded(World&) {}
    // Whether AfterUpdate also runs in a paused frame (the user interface, sound).
    virtual bool RunsWhilePaused() const { return false; }
};

}  // namespace engine
