#pragma once
// World: the running scene, its frame loop and its clocks.
//
// One frame, in order:
//   1. read input
//   2. the physics steps due (fixed 0.02 s each, an accumulator over frame time); in each:
//      pending Starts, FixedUpdate, facilities' PhysicsStep (colliders follow their
//      transforms, contacts are delivered), routines waiting for the physics step
//   3. pending Starts, Update
//   4. routines waiting a frame or seconds
//   5. facilities' AfterUpdate (tweens, animation, navigation agents)
//   6. LateUpdate
//   7. due Delay tasks and delayed destroys
//   8. facilities' Draw
//   9. destroy what was destroyed (OnDisable, OnDestroy, then freed)
//  10. a requested scene load
//
// A paused world (SetPaused) still reads input, delivers the user interface's clicks
// (facilities that run while paused), draws, destroys and loads scenes, but its clocks
// stand still and nothing else runs: no physics step, Update, routine, tween, animation,
// agent, LateUpdate or delayed task. A pause asked for while the input is read (a lost
// focus, the back key) already holds for that frame.
//
// Exactly one world is current at a time (the last one made current); the static
// helpers (Time, Input, Instantiate, Destroy, ...) act on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/facility.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine {

struct WorldSettings {
    double fixedDeltaTime = 0.02;     ///< [s] one physics step
    int maxPhysicsStepsPerFrame = 8;  ///< a stall never fires more than this many steps
    glm::ivec2 screenSize{540, 960};  ///< [px] the virtual screen of headless runs
};

class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();  // throws std::logic_error when there is none
    static World* TryCurrent();
    void MakeCurrent();

    // --- Objects -----------------------------------------------------------------------
    // A new empty active object, at the root or under `parent`.
    Object& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of `original` (a template's root or a scene object) with its components'
    // fields copied and references inside the copy pointed at the copy. The copy's
    // creation calls run inside this call.
    Object& Instantiate(const Object& original, Transform* parent = nullptr);
    Object& Instantiate(const Object& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
    // Takes effect at the end of the frame, or `delaySeconds` of game time later.
    void Destroy(Object& object, float delaySeconds = 0.0f);
    void Destroy(Component& component);
    void DontDestroyOnLoad(Object& object);

    const std::vector<Object*>& roots() const { return roots_; }
    std::size_t objectCount() const { return store_.size(); }
    // Components of type T on active objects (or all, with includeInactive), in hierarchy
    // order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // The first active object with that name, in hierarchy order.
    Object* Find(std::string_view name) const;
    std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;

    // --- Scene loading -----------------------------------------------------------------
    // At the end of this frame: every object not marked to survive is destroyed, the
    // facilities are told, and `build` fills the new scene (usually through AddScene).
    void RequestSceneLoad(std::function<void(World&)> build);
    bool sceneLoadPending() const { return static_cast<bool>(pendingSceneLoad_); }
    // Moves built objects (roots of `store`) into the scene: all their creation calls, in
    // callback order, before any first activation.
    void AddScene(ObjectStore& store, const std::vector<Object*>& roots);

    // --- Frame loop --------------------------------------------------------------------
    void Frame(double frameSeconds);
    void Quit() { quitRequested_ = true; }
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    bool quitRequested() const { return quitRequested_; }
    // Ends the run after the current frame as a failure: the game cannot go on (its content
    // is broken). The first message is kept; the program reports it and exits non-zero.
    void Fail(std::string message) {
        if (failure_.empty()) failure_ = std::move(message);
        quitRequested_ = true;
    }
    const std::string& failure() const { return failure_; }
    // Changes whenever an object is created, activated, deactivated, given another parent
    // or destroyed, and whenever a component is added, enabled, disabled or marked for
    // destruction: what caches a walk over the hierarchy compares. A component marked
    // earlier is freed later without a change here, so a cache that keeps components'
    // addresses compares hierarchyVersion() too.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Changes whenever an object is created, given another parent, marked for destruction
    // or destroyed, and whenever a component is added, marked for destruction or destroyed;
    // not when anything is activated, deactivated, enabled or disabled. What keeps a list
    // of every component of a kind, active or not, compares: its pointers stay alive and
    // its order stays the hierarchy's while this stands.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    const Clock& clock() const { return clock_; }
    // Windowed runs feed the measured wall clock; headless runs leave it simulated.
    void SetRealtime(double seconds) {
        realtimeOverride_ = seconds;
        hasRealtimeOverride_ = true;
    }
    const WorldSettings& settings() const { return settings_; }

    void SetInputSource(InputSource* source) { inputSource_ = source; }
    const PointerState& pointer() const { return pointer_; }
    glm::ivec2 screenSize() const { return screenSize_; }
    void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

    RoutineScheduler& routines() { return routines_; }
    // Runs `task` on the main thread after `seconds` of the real-time clock, whatever
    // happens in between (scene loads included).
    void Delay(double seconds, std::function<void()> task);

    // The facility of type F, created on first use. F needs a constructor taking World&.
    template <class F>
    F& facility();
    template <class F>
    F* findFacility() const;

    // Runs `call` and writes an exception it throws to the error log.
    template <class F>
    static void Guard(const Component& c, const char* callback, F&& call);

private:
    friend class Object;
    friend class Component;

    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> task;
    };
    struct DelayedDestroy {
        Ref<Object> object;
        double due;
    };

    // Lifecycle.
    void Refresh(Object& root);
    void Refresh(Component& c);
    void AwakeAndEnable(std::vector<Component*>& components, bool sortByOrder);
    void CollectTree(Object& root, std::vector<Component*>& out);
    void Enlist(Component& c);
    void Unlist(Component& c);
    void QueueStart(Component& c);
    void RunPendingStarts();
    void MergePending();
    void RunList(std::vector<Component*>& list, std::uint32_t which);
    void DestroyNow(Object& object);
    void DestroyComponentNow(Component& c);
    void ProcessDestroyQueue();
    void PerformSceneLoad();
    void PausedFrame();
    Object& InstantiateAt(const Object& original, Transform* parent, const glm::vec3* position,
                          const glm::quat* rotation);
    std::vector<Component*>& RefreshList();
    void SetWorldOnTree(Object& root);
    void AddFacility(std::type_index type, std::unique_ptr<Facility> f);
    // Runs `hook` on every facility in order. A facility created inside a hook joins the
    // list after the walk, so none runs twice or is skipped.
    template <class Hook>
    void ForEachFacility(Hook hook);

    WorldSettings settings_;
    ObjectStore store_;
    std::vector<Object*> roots_;
    Clock clock_;
    double accumulator_ = 0.0;
    double lastStep_ = -1.0;
    double timeBase_ = 0.0;
    std::uint64_t framesSinceBase_ = 0;
    double realtimeOverride_ = 0.0;
    bool hasRealtimeOverride_ = false;
    bool quitRequested_ = false;
    std::string failure_;
    bool paused_ = false;
    std::uint64_t nextSequence_ = 1;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t hierarchyVersion_ = 0;

    std::vector<Component*> fixedList_, updateList_, lateList_, pending_;
    bool listsHaveHoles_ = false;
    std::vector<Component*> startQueue_, startBatch_;
    std::vector<std::vector<Component*>> refreshLists_;
    std::size_t refreshDepth_ = 0;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Timer> timers_;
    std::uint64_t nextTimer_ = 0;
    std::function<void(World&)> pendingSceneLoad_;

    InputSource* inputSource_ = nullptr;
    PointerState pointer_;
    glm::ivec2 screenSize_;
    RoutineScheduler routines_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Facility>>> facilities_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Facility>>> facilitiesAdded_;
    int facilityWalks_ = 0;  // hooks running now
};

// Static helpers on the current world.
Object& Instantiate(const Object& original, Transform* parent = nullptr);
Object& Instantiate(const Object& original, const glm::vec3& position, const glm::quat& rotation,
                    Transform* parent = nullptr);
void Destroy(Object& object, float delaySeconds = 0.0f);
void Destroy(Component& component);
void DontDestroyOnLoad(Object& object);
void Delay(double seconds, std::function<void()> task);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

class Application {
public:
    // Ends the run after the current frame.
    static void Quit() { World::Current().Quit(); }
    static void Fail(std::string message) { World::Current().Fail(std::move(message)); }
};

// --- Template members -------------------------------------------------------------------

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Object* root : roots_) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Object* root : roots_) {
        if (!includeInactive && !root->activeSelf()) continue;
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class F>
F& World::facility() {
    if (F* f = findFacility<F>()) return *f;
    auto created = std::make_unique<F>(*this);
    F& ref = *created;
    AddFacility(typeid(F), std::move(created));
    return ref;
}

template <class F>
F* World::findFacility() const {
    for (auto& [type, f] : facilities_)
        if (type == typeid(F)) return static_cast<F*>(f.get());
    for (auto& [type, f] : facilitiesAdded_)
        if (type == typeid(F)) return static_cast<F*>(f.get());
    return nullptr;
}

template <class Hook>
void World::ForEachFacility(Hook hook) {
    ++facilityWalks_;
    for (auto& entry : facilities_) hook(*entry.second);
    if (--facilityWalks_ == 0 && !facilitiesAdded_.empty()) {
        auto added = std::move(facilitiesAdded_);
        facilitiesAdded_.clear();
        for (auto& [type, f] : added) AddFacility(type, std::move(f));
    }
}

void LogCallbackException(const Component& c, const char* callback, const char* what);

template <class F>
void World::Guard(const Component& c, const char* callback, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogCallbackException(c, callback, e.what());
    } catch (...) {
        LogCallbackException(c, callback, "unknown exception");
    }
}

}  // namespace engine
