/*
 * Runs a game world: it links objects into trees, takes their components through Awake, OnEnable,
 * Start, the per-frame callbacks, OnDisable and OnDestroy, and drives the facilities and routines
 * around them. Awake puts a component into pending_ and OnEnable queues its Start;
 * RunPendingStarts works off that queue and then merges pending_ into the sorted lists that
 * RunList walks. Destroy just marks and queues, and the objects are freed near the end of Frame,
 * so callbacks may destroy things while lists are being walked. A requested scene load comes last
 * in the frame, after those destroys. The free functions, Input and Time act on the current world,
 * the one most recently constructed or stepped.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/block_pool.h"
#include "engine/core/clone.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Not owned. The constructor and Frame set it, and the destructor clears it if it still points at
// the dying world.
World* current = nullptr;

// A total order (the instance id breaks ties), so a plain sort gives one order every time
// and, unlike a stable sort, takes no buffer from the heap in the middle of a frame.
bool OrderLess(const Component* a, const Component* b) {
    const int oa = a->callbackOrder(), ob = b->callbackOrder();
    if (oa != ob) return oa < ob;
    return a->GetInstanceID() < b->GetInstanceID();
}

}  // namespace

// The component must still be attached to an object, because the message includes the object's
// name.
void LogCallbackException(const Component& c, const char* callback, const char* what) {
    const TypeInfo* t = c.GetTypeInfo();
    Log::Error(std::string("Exception in ") + (t ? t->name : std::string("component")) + "." +
               callback + " on \"" + c.object().name() + "\": " + what);
}

World::World(WorldSettings settings) : settings_(settings), screenSize_(settings.screenSize) {
    clock_.fixedDeltaTime = settings_.fixedDeltaTime;
    // Starting capacities, not limits: they keep early frames from growing these lists.
    for (auto* list :
         {&fixedList_, &updateList_, &lateList_, &pending_, &startQueue_, &startBatch_})
        list->reserve(256);
    destroyQueue_.reserve(64);
    BlockPool::Routines().Reserve(512, 4);
    MakeCurrent();
}

World::~World() {
    // Routines stop first, while the components they belong to still exist.
    routines_.StopAll();
    // Objects go before the facilities their components talk to.
    roots_.clear();
    fixedList_.clear();
    updateList_.clear();
    lateList_.clear();
    pending_.clear();
    startQueue_.clear();
    store_.Clear();
    facilities_.clear();
    // Another world may have become current in the meantime, and it must stay so.
    if (current == this) current = nullptr;
}

World& World::Current() {
    if (!current) throw std::logic_error("No world is running");
    return *current;
}
World* World::TryCurrent() {
    return current;
}
void World::MakeCurrent() {
    current = this;
}

// --- Objects -------------------------------------------------------------------------------

Object& World::CreateObject(std::string name, Transform* parent) {
    Object& o = store_.Create(std::move(name));
    o.world_ = this;
    structureVersion_++;
    hierarchyVersion_++;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    } else {
        roots_.push_back(&o);
    }
    return o;
}

Object& World::Instantiate(const Object& original, Transform* parent) {
    return InstantiateAt(original, parent, nullptr, nullptr);
}

Object& World::Instantiate(const Object& original, const glm::vec3& position,
                           const glm::quat& rotation, Transform* parent) {
    return InstantiateAt(original, parent, &position, &rotation);
}

// Clones the tree, links it, places it and then wakes it, in that order, so Awake already sees the
// world, the parent and the final position. A null position or rotation keeps what the clone
// brought along.
Object& World::InstantiateAt(const Object& original, Transform* parent, const glm::vec3* position,
                             const glm::quat* rotation) {
    std::vector<Component*> copies;
    Object& root = CloneTree(original, store_, &copies);
    SetWorldOnTree(root);
    // Numbers continue from one shared counter, in the order in which CloneTree listed the copies.
    for (Component* c : copies) c->sequence_ = nextSequence_++;
    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
    } else {
        roots_.push_back(&root);
    }
    // The flag is cleared first so that MarkDirty starts from a known state, whatever the clone
    // carried over.
    root.transform_.dirty_ = false;
    root.transform_.MarkDirty();
    // Placed before its creation calls run, so Awake sees where it stands.
    if (position) root.transform_.SetPosition(*position);
    if (rotation) root.transform_.SetRotation(*rotation);
    hierarchyVersion_++;
    // Awake and OnEnable run before this returns, provided the tree is active; Start waits for the
    // next RunPendingStarts. A callback that destroys the new object just queues it, so the
    // returned reference still holds.
    Refresh(root);
    return root;
}

void World::SetWorldOnTree(Object& root) {
    root.world_ = this;
    for (Transform* c : root.transform_.children_) SetWorldOnTree(c->object_);
}

// Takes over objects built in another store. They change owner but keep their address, so the
// links between them and the pointers in `roots` remain good.
void World::AddScene(ObjectStore& store, const std::vector<Object*>& roots) {
    // Move every object of the built store into ours.
    std::vector<Object*> moved;
    for (Object* r : roots) {
        auto walk = [&](auto& self, Object& o) -> void {
            moved.push_back(&o);
            for (Transform* c : o.transform_.children_) self(self, c->object_);
        };
        walk(walk, *r);
    }
    for (Object* o : moved) {
        auto owned = store.Take(*o);
        store_.Adopt(std::move(owned));
        o->world_ = this;
        for (auto& c : o->components_) c->sequence_ = nextSequence_++;
    }
    for (Object* r : roots) roots_.push_back(r);
    // Every creation call of the load, in callback order, before any first activation.
    std::vector<Component*> all;
    for (Object* r : roots) CollectTree(*r, all);
    structureVersion_++;
    hierarchyVersion_++;
    AwakeAndEnable(all, true);
}

// Zero or negative delays take effect at the end of the frame. An object of another world is
// ignored.
void World::Destroy(Object& object, float delaySeconds) {
    if (object.world_ != this) return;
    if (delaySeconds > 0.0f) {
        // Holds a Ref, not a pointer, because the object may be destroyed by other means before
        // the delay is over. The delay counts game time, unlike Delay, which counts the realtime
        // clock.
        delayedDestroys_.push_back({Ref<Object>(object), clock_.time + delaySeconds});
        return;
    }
    if (object.destroyPending_) return;
    structureVersion_++;
    hierarchyVersion_++;
    // Marks the whole subtree at once, so Find and RunList pass over it from now on, but queues
    // just its top. A later Destroy on an already marked child returns early.
    auto mark = [](auto& self, Object& o) -> void {
        o.destroyPending_ = true;
        for (Transform* c : o.transform_.children_) self(self, c->object_);
    };
    mark(mark, object);
    destroyQueue_.push_back(&object);
}

// The component stays in its object's list until ProcessDestroyQueue runs; the flag keeps it from
// being queued twice and from receiving further per-frame callbacks.
void World::Destroy(Component& component) {
    if (component.destroyPending_ || !component.object_ || component.object_->world_ != this)
        return;
    component.destroyPending_ = true;
    structureVersion_++;
    hierarchyVersion_++;
    destroyComponentQueue_.push_back(&component);
}

// The flag goes on the root of the object's tree, because PerformSceneLoad decides by roots. The
// whole tree therefore survives, not just this object.
void World::DontDestroyOnLoad(Object& object) {
    Transform* root = object.transform_.root();
    root->object_.surviveSceneLoad_ = true;
}

// Searches depth first in root order and returns the first match, or null. An inactive object
// hides its whole subtree, even children that are switched on themselves.
Object* World::Find(std::string_view name) const {
    for (Object* root : roots_) {
        auto walk = [&](auto& self, Object& o) -> Object* {
            if (!o.activeSelf_) return nullptr;
            if (o.name_ == name && !o.destroyPending_) return &o;
            for (Transform* c : o.transform_.children_)
                if (Object* f = self(self, c->object_)) return f;
            return nullptr;
        };
        if (Object* f = walk(walk, *root)) return f;
    }
    return nullptr;
}

// Uses the same walk and the same rule for inactive objects as Find, but collects all matches, in
// tree order.
std::vector<Object*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Object* root : roots_) {
        auto walk = [&](auto& self, Object& o) -> void {
            if (!o.activeSelf_) return;
            if (o.tag_ == tag && !o.destroyPending_) out.push_back(&o);
            for (Transform* c : o.transform_.children_) self(self, c->object_);
        };
        walk(walk, *root);
    }
    return out;
}

// --- Lifecycle -----------------------------------------------------------------------------

void World::CollectTree(Object& root, std::vector<Component*>& out) {
    for (auto& c : root.components_) out.push_back(c.get());
    for (Transform* child : root.transform_.children_) CollectTree(child->object_, out);
}

// Callbacks inside a refresh may refresh again, so each depth has its own list; the lists
// keep their capacity, so switching objects on and off does not allocate once warm.
std::vector<Component*>& World::RefreshList() {
    if (refreshDepth_ >= refreshLists_.size()) refreshLists_.emplace_back().reserve(64);
    auto& list = refreshLists_[refreshDepth_];
    list.clear();
    return list;
}

// Brings the tree in line with its active and enabled state. It runs in tree order, not by
// callbackOrder, which just AddScene asks for.
void World::Refresh(Object& root) {
    structureVersion_++;
    auto& list = RefreshList();
    CollectTree(root, list);
    refreshDepth_++;
    AwakeAndEnable(list, false);
    refreshDepth_--;
}

void World::Refresh(Component& c) {
    structureVersion_++;
    auto& list = RefreshList();
    list.push_back(&c);
    refreshDepth_++;
    AwakeAndEnable(list, false);
    refreshDepth_--;
}

// Compares what each component should be with what it has been told, and makes the calls that
// close the gap. Running it again without a change makes no further Awake, OnEnable or OnDisable
// calls, which is why callers can refresh freely.
void World::AwakeAndEnable(std::vector<Component*>& components, bool sortByOrder) {
    if (sortByOrder) std::sort(components.begin(), components.end(), OrderLess);
    // Components may be destroyed, disabled or moved by the calls in between, so every
    // step re-checks the state it relies on.
    for (Component* c : components) {
        if (c->destroyPending_) continue;
        Object& o = *c->object_;
        const bool active = o.activeInHierarchy() && !o.destroyPending_;
        // Awake depends on the object being active, not on the component being enabled, so a
        // disabled component on an active object still wakes.
        if (active && !c->awoken_) {
            // Set before the call: if Awake triggers a refresh of this same component, the nested
            // pass must not wake it again. The enabledCalled_ flag below is set early for the same
            // reason.
            c->awoken_ = true;
            Enlist(*c);
            Guard(*c, "Awake", [c] { c->Awake(); });
        }
        // Worked out afresh because Awake may have changed things. If it switches the object off,
        // `should` is false, OnEnable is skipped, and the object's remaining components are not
        // woken.
        const bool should =
            c->awoken_ && c->enabled_ && o.activeInHierarchy() && !c->destroyPending_;
        if (should && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            Guard(*c, "OnEnable", [c] { c->OnEnable(); });
            if (!c->started_) QueueStart(*c);
        } else if (!should && c->enabledCalled_) {
            c->enabledCalled_ = false;
            Guard(*c, "OnDisable", [c] { c->OnDisable(); });
        }
        // Routines stop when the object goes inactive; disabling just the component does not stop
        // them here.
        if (!o.activeInHierarchy()) routines_.StopAllOf(c);
    }
}

// Happens once per component, at Awake. It goes to pending_ instead of the run lists, because a
// RunList pass may be walking those right now.
void World::Enlist(Component& c) {
    const TypeInfo* t = c.GetTypeInfo();
    std::uint32_t mask = t ? t->callbacks : 0;
    if (mask & (callbacks::Update | callbacks::LateUpdate | callbacks::FixedUpdate))
        pending_.push_back(&c);
}

// The flag keeps a component that is switched off and on again before its Start from being queued
// twice.
void World::QueueStart(Component& c) {
    if (c.inStartQueue_) return;
    c.inStartQueue_ = true;
    startQueue_.push_back(&c);
}

// Called at the end of RunPendingStarts, when no list is being walked, so inserting shifts nothing
// under a running pass.
void World::MergePending() {
    if (pending_.empty()) return;
    std::sort(pending_.begin(), pending_.end(), OrderLess);
    for (Component* c : pending_) {
        if (c->destroyPending_) continue;
        // The type info is not null here: Enlist admits a component only if its type names a
        // per-frame callback.
        std::uint32_t mask = c->GetTypeInfo()->callbacks;
        auto insert = [c](std::vector<Component*>& list) {
            // With orders -10, 0 and 5 in the list, a newcomer of order 0 with a higher instance
            // id lands after the existing 0 and before the 5.
            auto at = std::upper_bound(list.begin(), list.end(), c, [](Component* a, Component* b) {
                if (!b) return true;
                return OrderLess(a, b);
            });
            list.insert(at, c);
        };
        if (mask & callbacks::FixedUpdate) insert(fixedList_);
        if (mask & callbacks::Update) insert(updateList_);
        if (mask & callbacks::LateUpdate) insert(lateList_);
    }
    pending_.clear();
}

// A Start may create objects whose own Starts are then due, so rounds repeat until the queue is
// empty. The limit of 16 stops a chain that keeps feeding itself; what is left waits for the next
// call.
void World::RunPendingStarts() {
    int rounds = 0;
    while (!startQueue_.empty() && rounds++ < 16) {
        // Swapping lets callbacks queue more Starts while this batch is walked, and both vectors
        // keep their capacity.
        startBatch_.swap(startQueue_);
        startQueue_.clear();
        std::sort(startBatch_.begin(), startBatch_.end(), OrderLess);
        for (Component* c : startBatch_) {
            c->inStartQueue_ = false;
            // A component that is inactive at this moment leaves the queue without starting. Its
            // next OnEnable queues it again, because started_ is still false.
            if (c->started_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guard(*c, "Start", [c] { c->Start(); });
        }
        startBatch_.clear();
    }
    MergePending();
}

void World::RunList(std::vector<Component*>& list, std::uint32_t which) {
    // By index: components enlisted during the pass wait in pending_ for the next one.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Null entries are holes left by Unlist. A component that has not started is passed over,
        // so Start comes before its first per-frame callback.
        if (!c || !c->started_ || !c->enabled_ || c->destroyPending_) continue;
        // Destroying an object marks the objects of its tree, not their components, so both flags
        // need checking.
        if (c->object_->destroyPending_ || !c->object_->activeInHierarchy()) continue;
        switch (which) {
            case callbacks::FixedUpdate:
                Guard(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
                break;
            case callbacks::Update:
                Guard(*c, "Update", [c] { c->Update(); });
                break;
            case callbacks::LateUpdate:
                Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
                break;
        }
    }
}

// Leaves a null in the run lists instead of erasing, so that positions do not shift under a pass;
// ProcessDestroyQueue closes the holes later. The two waiting lists are not walked by index, so
// they are erased from directly.
void World::Unlist(Component& c) {
    auto drop = [&](std::vector<Component*>& list) {
        auto it = std::find(list.begin(), list.end(), &c);
        if (it != list.end()) {
            *it = nullptr;
            listsHaveHoles_ = true;
        }
    };
    drop(fixedList_);
    drop(updateList_);
    drop(lateList_);
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &c), pending_.end());
    if (c.inStartQueue_) {
        startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), &c),
                          startQueue_.end());
        c.inStartQueue_ = false;
    }
}

// The calls come in a fixed order: OnDisable if OnEnable was called, then the routines stop, then
// OnDestroy if Awake was called. A component that never woke gets neither callback. Freeing it is
// left to the caller.
void World::DestroyComponentNow(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guard(c, "OnDisable", [&c] { c.OnDisable(); });
    }
    routines_.StopAllOf(&c);
    if (c.awoken_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
    Unlist(c);
}

void World::DestroyNow(Object& object) {
    structureVersion_++;
    hierarchyVersion_++;
    // Callbacks for the whole tree run before anything is unlinked or freed, so an OnDestroy can
    // still reach its parent, siblings and children.
    std::vector<Component*> all;
    CollectTree(object, all);
    for (Component* c : all) {
        c->destroyPending_ = true;
        DestroyComponentNow(*c);
    }
    // Unlink and free the tree, children first.
    if (object.transform_.parent_) {
        object.transform_.Detach();
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    }
    std::vector<Object*> tree;
    auto walk = [&](auto& self, Object& o) -> void {
        tree.push_back(&o);
        for (Transform* c : o.transform_.children_) self(self, c->object_);
    };
    walk(walk, object);
    // Parents were listed before their children, so walking backwards frees children first: P, A,
    // A's child G, B is freed as B, G, A, P. Links are cut just before each free, so no object
    // goes while still holding pointers to children already freed.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        Object* o = *it;
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        store_.Take(*o);  // frees it
    }
}

// OnDisable and OnDestroy may queue further destroys, which later rounds pick up. The limit of 64
// rounds ends a chain that keeps renewing itself; the remainder stays queued.
void World::ProcessDestroyQueue() {
    int rounds = 0;
    while ((!destroyQueue_.empty() || !destroyComponentQueue_.empty()) && rounds++ < 64) {
        std::vector<Component*> comps;
        // The queue is swapped out because callbacks may append to it during the loop.
        comps.swap(destroyComponentQueue_);
        for (Component* c : comps) {
            if (!c->object_ || c->object_->destroyPending_) continue;  // goes with its object
            DestroyComponentNow(*c);
            hierarchyVersion_++;
            auto& list = c->object_->components_;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
            }
        }
        std::vector<Object*> objects;
        objects.swap(destroyQueue_);
        // A child queued beside its parent goes with the parent.
        for (Object* o : objects) {
            // Destroy(child) followed by Destroy(parent) leaves both in the queue. The walk up the
            // parent chain finds the parent there, so the child's callbacks run once, as part of
            // the parent's tree.
            bool underQueued = false;
            for (Transform* p = o->transform_.parent_; p; p = p->parent_)
                if (std::find(objects.begin(), objects.end(), &p->object_) != objects.end())
                    underQueued = true;
            if (!underQueued) DestroyNow(*o);
        }
    }
    // Frame gets here after its passes are over, so closing the holes cannot make RunList skip an
    // entry.
    if (listsHaveHoles_) {
        for (auto* list : {&fixedList_, &updateList_, &lateList_})
            list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
        listsHaveHoles_ = false;
    }
}

// --- Scene loading -------------------------------------------------------------------------

void World::RequestSceneLoad(std::function<void(World&)> build) {
    pendingSceneLoad_ = std::move(build);
}

void World::PerformSceneLoad() {
    // The request is taken out before it runs, so `build` may ask for another load, which then
    // waits for the next frame. A moved-from std::function has no specified content, hence the
    // explicit reset.
    auto build = std::move(pendingSceneLoad_);
    pendingSceneLoad_ = nullptr;
    for (Object* root : std::vector<Object*>(roots_)) {
        if (!root->surviveSceneLoad_) Destroy(*root);
    }
    // The old scene is fully gone, its OnDestroy calls included, before the facilities hear of the
    // unload and the new scene is built.
    ProcessDestroyQueue();
    // Timers set through Delay are not cleared, so such a task may run after the scene that set it
    // is gone.
    delayedDestroys_.clear();
    ForEachFacility([this](Facility& f) { f.SceneUnloaded(*this); });
    if (build) build(*this);
}

// --- Frame loop ----------------------------------------------------------------------------

void World::Frame(double frameSeconds) {
    MakeCurrent();
    clock_.frameCount++;

    // 1. Input (it may pause the world).
    pointer_.down = false;
    pointer_.up = false;
    if (inputSource_) inputSource_->Poll(clock_.frameCount, pointer_);
    if (paused_) {
        PausedFrame();
        return;
    }

    clock_.deltaTime = frameSeconds;
    // Frames of one fixed step add up as a product, so 120 frames of 1/60 s make 2 s exactly.
    if (frameSeconds != lastStep_) {
        timeBase_ = clock_.time;
        framesSinceBase_ = 0;
        lastStep_ = frameSeconds;
    }
    framesSinceBase_++;
    clock_.time = timeBase_ + static_cast<double>(framesSinceBase_) * frameSeconds;
    clock_.realtime = hasRealtimeOverride_ ? realtimeOverride_ : clock_.time;

    // 2. Physics steps.
    accumulator_ += frameSeconds;
    int steps = 0;
    const double step = settings_.fixedDeltaTime;
    // A frame of 0.05 with a step of 0.02 runs two steps and carries 0.01 over. The small
    // tolerance lets a sum that rounding left just short of a step still count. The step must be
    // above zero, or the loop does not end.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        // With a limit of 3, a step of 0.02 and a frame of 0.1, five steps are due: three run, two
        // are taken off the accumulator unrun, and fixedTime moves on by 0.06.
        if (steps++ >= settings_.maxPhysicsStepsPerFrame) continue;  // drop the backlog
        clock_.fixedTime += step;
        // While this is set, Time::deltaTime and Time::time report the fixed clock.
        clock_.inFixedStep = true;
        RunPendingStarts();
        RunList(fixedList_, callbacks::FixedUpdate);
        ForEachFacility([this](Facility& f) { f.PhysicsStep(*this); });
        routines_.SetNow(clock_.time);
        routines_.ResumePhysicsStep();
        clock_.inFixedStep = false;
    }

    // 3. Update.
    RunPendingStarts();
    // Components that wake during this pass have not started, and no start round follows before
    // LateUpdate, so their first LateUpdate comes in a later frame.
    RunList(updateList_, callbacks::Update);
    // 4. Routines.
    routines_.ResumeFrame(clock_.time);
    // 5. Tweens, animation, agents.
    ForEachFacility([this](Facility& f) { f.AfterUpdate(*this); });
    // 6. LateUpdate.
    RunList(lateList_, callbacks::LateUpdate);

    // 7. Delayed tasks and destroys.
    if (!timers_.empty() && timers_.front().due <= clock_.realtime + 1e-9) {
        // The timers are sorted by due time, so those due form a run at the front.
        std::size_t due = 0;
        while (due < timers_.size() && timers_[due].due <= clock_.realtime + 1e-9) ++due;
        if (due > 0) {
            // Due tasks are moved out before any runs, since a task may call Delay and change
            // timers_. A Delay of zero made inside a task therefore runs in a later frame.
            std::vector<Timer> run(std::make_move_iterator(timers_.begin()),
                                   std::make_move_iterator(timers_.begin() + due));
            timers_.erase(timers_.begin(), timers_.begin() + due);
            for (Timer& t : run) {
                // A task that throws a std::exception is logged, and the tasks after it still run.
                try {
                    t.task();
                } catch (const std::exception& e) {
                    Log::Error(std::string("Exception in a delayed task: ") + e.what());
                }
            }
        }
    }
    if (!delayedDestroys_.empty()) {
        // This list is not sorted, so it is scanned in full. After an erase the next entry has
        // moved to index i, so i stays put. An object that is already gone just drops its entry.
        for (std::size_t i = 0; i < delayedDestroys_.size();) {
            if (delayedDestroys_[i].due <= clock_.time + 1e-9) {
                if (Object* o = delayedDestroys_[i].object.get()) Destroy(*o);
                delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    // 8. Draw.
    ForEachFacility([this](Facility& f) { f.Draw(*this); });
    // 9. Destroy.
    if (!destroyQueue_.empty() || !destroyComponentQueue_.empty() || listsHaveHoles_)
        ProcessDestroyQueue();
    // 10. Scene load.
    if (pendingSceneLoad_) PerformSceneLoad();
}

// No Start, per-frame callback, routine or timer runs while paused. Drawing, queued destroys and a
// requested scene load still go ahead.
void World::PausedFrame() {
    // The clocks stand still: the game time, and the real-time clock that Delay reads.
    clock_.deltaTime = 0.0;
    ForEachFacility([this](Facility& f) {
        if (f.RunsWhilePaused()) f.AfterUpdate(*this);
    });
    ForEachFacility([this](Facility& f) { f.Draw(*this); });
    if (!destroyQueue_.empty() || !destroyComponentQueue_.empty() || listsHaveHoles_)
        ProcessDestroyQueue();
    if (pendingSceneLoad_) PerformSceneLoad();
}

// The due time is on the realtime clock, which follows game time unless it is overridden.
void World::Delay(double seconds, std::function<void()> task) {
    Timer t{clock_.realtime + seconds, nextTimer_++, std::move(task)};
    // upper_bound places a task after those with the same due time, so equal ones run in the order
    // they were requested.
    auto at = std::upper_bound(timers_.begin(), timers_.end(), t.due,
                               [](double due, const Timer& other) { return due < other.due; });
    timers_.insert(at, std::move(t));
}

void World::AddFacility(std::type_index type, std::unique_ptr<Facility> f) {
    // Inserting during a walk over the facilities would shift entries under it, so the newcomer is
    // set aside.
    if (facilityWalks_ > 0) {
        facilitiesAdded_.emplace_back(type, std::move(f));
        return;
    }
    const int order = f->Order();
    // Keeps facilities sorted by Order, with ties in the order they were added: adding a 10 to 0,
    // 10, 20 puts it just before the 20.
    auto at = std::find_if(facilities_.begin(), facilities_.end(),
                           [order](const auto& e) { return e.second->Order() > order; });
    facilities_.insert(at, {type, std::move(f)});
}

// --- Static helpers ------------------------------------------------------------------------

Object& Instantiate(const Object& original, Transform* parent) {
    return World::Current().Instantiate(original, parent);
}
Object& Instantiate(const Object& original, const glm::vec3& position, const glm::quat& rotation,
                    Transform* parent) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
void Destroy(Object& object, float delaySeconds) {
    World::Current().Destroy(object, delaySeconds);
}
void Destroy(Component& component) {
    World::Current().Destroy(component);
}
void DontDestroyOnLoad(Object& object) {
    World::Current().DontDestroyOnLoad(object);
}
void Delay(double seconds, std::function<void()> task) {
    World::Current().Delay(seconds, std::move(task));
}

const PointerState& Input::pointer() {
    return World::Current().pointer();
}

const Clock& Time::clock() {
    return World::Current().clock();
}
// The same call serves Update and FixedUpdate: with frames of 1/60 s and a fixed step of 0.02, it
// gives about 0.0167 in the first and 0.02 in the second.
float Time::deltaTime() {
    const Clock& c = clock();
    return static_cast<float>(c.inFixedStep ? c.fixedDeltaTime : c.deltaTime);
}
float Time::time() {
    const Clock& c = clock();
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(clock().fixedDeltaTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(clock().realtime);
}
std::uint64_t Time::frameCount() {
    return clock().frameCount;
}

}  // namespace engine
