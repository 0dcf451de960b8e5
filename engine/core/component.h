#pragma once
// Component: behaviour attached to one scene object.
//
// Callbacks, lowest callback order first (the order is per class, from its type
// description; default 0):
//   Awake        once, when the object is first active in the hierarchy (for a scene load,
//                every Awake of the load runs before any Start)
//   OnEnable     after Awake, and whenever the component becomes active and enabled
//   Start        once, before the component's first FixedUpdate or Update
//   FixedUpdate  every physics step (0.02 s of simulated time)
//   Update       every frame
//   LateUpdate   every frame, after routines, tweens and animation have advanced
//   OnDisable    when the component stops being active and enabled
//   OnDestroy    at the end of the frame in which its object (or it) was destroyed,
//                if Awake ran
//   OnTriggerEnter / OnTriggerExit   contacts of the object's own colliders
// An exception thrown by a callback is written to the error log and ends that callback
// only; the loop goes on with the next component.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/record.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
class Transform;
class Collider;

class Component : public Record {
public:
    Component() = default;
    ~Component() override;

    Object& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Destroy() was called on it; it goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    int callbackOrder() const;

    // Shortcuts to the object's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // --- Routines: the first step runs inside this call -------------------------------
    // A routine stops when its object is deactivated or destroyed. Starting one on an
    // inactive object logs an error and does nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // --- Callbacks --------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // A named event from an animation clip or another message sender. Returns whether
    // this component has a handler of that name.
    virtual bool OnMessage(std::string_view /*handler*/, int /*argument*/) { return false; }

private:
    friend class Object;
    friend class World;
    friend class TreeCopier;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool inStartQueue_ = false;
    bool destroyPending_ = false;
    std::uint64_t sequence_ = 0;  // creation order, ties callback order
};

}  // namespace engine
