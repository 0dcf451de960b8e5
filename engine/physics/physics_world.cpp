#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/gtc/matrix_access.hpp>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/debug_lines.h"

namespace engine {
namespace {

// Bullet allocates through these, so its allocations show in AllocationCount() like ours.
// Its broadphase frees and makes tree nodes whenever a collider starts or stops moving; the
// pool hands freed nodes out again, so a squad that walks and stops reaches no heap.
void* BulletAlloc(std::size_t size) {
    return BlockPool::Library().Allocate(size);
}
void BulletFree(void* p) {
    BlockPool::Library().Free(p);
}
void RouteBulletAllocations() {
    static const bool routed = [] {
        btAlignedAllocSetCustom(BulletAlloc, BulletFree);
        return true;
    }();
    (void)routed;
}

// Broadphase groups: two solid colliders never report a contact, so their pairs are not
// even made.
constexpr int kTriggerGroup = 1 << 6;
constexpr int kSolidGroup = 1 << 7;

constexpr float kMaxRayLength = 1.0e5f;  // [m] an "infinite" ray stops here

std::string ObjectPath(const Object& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}
std::uint32_t KeyLow(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}
std::uint32_t KeyHigh(std::uint64_t key) {
    return static_cast<std::uint32_t>(key);
}

// Pairs with a collider that moved are tested afresh: stale points from before the move
// must not keep a pair touching.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!dispatcher.needsCollision(a, b)) return;  // both asleep: nothing changed
    if (pair.m_algorithm) {
        static btManifoldArray manifolds;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Forwards Bullet's wireframes to a DebugLines sink.
class LineForwarder final : public btIDebugDraw {
public:
    explicit LineForwarder(DebugLines& lines) : lines_(lines) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        lines_.AddLine(ToGlm(from), ToGlm(to), Color{color.x(), color.y(), color.z(), 1.0f});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    DebugLines& lines_;
    int mode_ = DBG_DrawWireframe;
};

}  // namespace

// --- Bodies --------------------------------------------------------------------------------

// A registered collider and what Bullet holds for it.
struct Body {
    Collider* collider = nullptr;  // null while the slot is free
    std::uint32_t generation = 0;  // bumped at every registration of the slot
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    ColliderShape shapeSource;  // what `shape` was built from
    glm::vec3 scale{1.0f};      // and at which scale
    glm::mat4 matrix{0.0f};     // the object's matrix when last placed
    glm::vec3 center{0.0f};     // and the collider's centre
    bool isTrigger = false;     // as it was when put into the broadphase
    bool inWorld = false;
    bool refused = false;  // non-finite values: logged once, out of the world until fixed
    bool changed = false;  // placed anew since the last step's narrowphase
    bool parked = false;   // switched off: kept in the world with no pairs, ready to come back
};

struct ContactEvent {
    std::uint32_t a, b;
    std::uint32_t generationA, generationB;
    bool enter;
};

namespace {

// Pairs the world is ready for at start, and the most it grows to. Colliders registered beyond
// what the tables were made for grow them (at the next step, before its pairs are found) to
// the pairs those colliders could make, in steps of kPairStep: Bullet's pair cache and list
// of manifolds, our contact lists, and blocks for the manifolds and collision algorithms past
// Bullet's own pools (kPairStep each), made and freed once so that they wait on the library
// pool's free lists. A level has two dozen colliders and a dozen pairs at most, so it keeps
// about half a MiB for them, not the 4 MiB of Bullet's default pools. A crowd of 200
// characters that runs into a wall and stops there overlaps in over 8,000 pairs; the worst
// case, every one touching every other, is 200 * 199 / 2 = 19,900.
constexpr std::size_t kPairStep = 512;
constexpr std::size_t kMaxPairs = 20480;

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = static_cast<int>(kPairStep);
    info.m_defaultMaxCollisionAlgorithmPoolSize = static_cast<int>(kPairStep);
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld collisionWorld{&dispatcher, &broadphase, &configuration};

    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::uint32_t> freeSlots;
    std::size_t inWorldCount = 0;
    std::vector<std::uint64_t> contacts;  // sorted pair keys touching after the last step
    std::vector<std::uint64_t> touching;  // this step's, before the swap
    std::vector<ContactEvent> events;
    std::vector<Component*> receivers;
    std::size_t readyPairs = 0;   // what the tables and free lists are made for
    std::size_t wantedPairs = 0;  // what the registered colliders could need

    Impl() {
        dispatcher.setNearCallback(NearCallback);
        collisionWorld.setForceUpdateAllAabbs(false);
        bodies.reserve(512);
        freeSlots.reserve(64);
        receivers.reserve(32);
        GrowFor(kPairStep);
    }

    // Makes everything ready for `pairs` pairs (see kPairStep).
    void GrowFor(std::size_t pairs) {
        if (pairs <= readyPairs) return;
        const int n = static_cast<int>(pairs);
        GrowPairCache(n);
        GrowManifoldList(n);
        GrowAlgorithms(n);
        contacts.reserve(pairs);
        touching.reserve(pairs);
        events.reserve(2 * pairs);  // every pair leaving and as many coming
        readyPairs = pairs;
    }
    // The pairs `colliders` registered colliders could make, in whole steps.
    static std::size_t PairsFor(std::size_t colliders) {
        const std::size_t most = colliders * (colliders > 0 ? colliders - 1 : 0) / 2;
        const std::size_t steps = (most + kPairStep - 1) / kPairStep;
        return std::clamp(steps * kPairStep, kPairStep, kMaxPairs);
    }

    ~Impl() {
        for (auto& b : bodies) {
            if (!b->collider) continue;
            if (b->inWorld) collisionWorld.removeCollisionObject(&b->object);
            b->collider->physics_ = nullptr;
            b->collider = nullptr;
        }
    }

    // The broadphase's pair cache doubles its tables whenever a new most of pairs touch at
    // once. Growing it to `pairs` at start-up (with stand-in proxies, removed again) keeps
    // that allocation out of the game's frames.
    void GrowPairCache(int pairs) {
        int proxies = 2;
        while (proxies * (proxies - 1) / 2 < pairs) ++proxies;
        std::vector<btBroadphaseProxy> standIns(static_cast<std::size_t>(proxies));
        for (int i = 0; i < proxies; ++i) {
            standIns[i].m_uniqueId = -1 - i;  // never a real proxy's id
            standIns[i].m_collisionFilterGroup = -1;
            standIns[i].m_collisionFilterMask = -1;
        }
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        for (int i = 0; i < proxies; ++i)
            for (int j = i + 1; j < proxies; ++j)
                cache->addOverlappingPair(&standIns[i], &standIns[j]);
        for (int i = 0; i < proxies; ++i)
            cache->removeOverlappingPairsContainingProxy(&standIns[i], &dispatcher);
    }

    // The dispatcher's list of contact manifolds doubles like the pair cache; making and
    // releasing that many manifolds at start-up leaves it grown.
    void GrowManifoldList(int count) {
        btSphereShape shape(0.5f);  // the dispatcher reads the shapes' contact thresholds
        btCollisionObject a, b;
        a.setCollisionShape(&shape);
        b.setCollisionShape(&shape);
        std::vector<btPersistentManifold*> made(static_cast<std::size_t>(count));
        for (auto& m : made) m = dispatcher.getNewManifold(&a, &b);
        for (auto it = made.rbegin(); it != made.rend(); ++it) dispatcher.releaseManifold(*it);
    }

    // Collision algorithms past Bullet's pool come from the library pool by their size, one
    // size per kind: capsules against capsules or boxes share one, boxes against boxes (tools
    // swinging side by side) have another. `count` of each are made while the others are
    // held, so either kind alone can fill all pairs past the pool.
    void GrowAlgorithms(int count) {
        btCapsuleShape capsule(0.3f, 1.0f);
        btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
        btCollisionObject a, b;
        std::vector<btCollisionAlgorithm*> made;
        made.reserve(2 * static_cast<std::size_t>(count));
        for (btCollisionShape* shape : {static_cast<btCollisionShape*>(&capsule),
                                        static_cast<btCollisionShape*>(&box)}) {
            a.setCollisionShape(shape);
            b.setCollisionShape(shape);
            const btCollisionObjectWrapper wrapA(nullptr, shape, &a, a.getWorldTransform(), -1,
                                                 -1);
            const btCollisionObjectWrapper wrapB(nullptr, shape, &b, b.getWorldTransform(), -1,
                                                 -1);
            for (int i = 0; i < count; ++i)
                made.push_back(
                    dispatcher.findAlgorithm(&wrapA, &wrapB, nullptr, BT_CONTACT_POINT_ALGORITHMS));
        }
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if (!*it) continue;
            (*it)->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(*it);
        }
    }

    static int Group(bool trigger) { return trigger ? kTriggerGroup : kSolidGroup; }
    static int Mask(bool trigger) {
        return trigger ? (kTriggerGroup | kSolidGroup) : kTriggerGroup;
    }

    void Insert(Body& b) {
        b.isTrigger = b.collider->isTrigger;
        collisionWorld.addCollisionObject(&b.object, Group(b.isTrigger), Mask(b.isTrigger));
        b.inWorld = true;
        ++inWorldCount;
    }
    void TakeOut(std::uint32_t slot) {
        Body& b = *bodies[slot];
        if (!b.inWorld) return;
        collisionWorld.removeCollisionObject(&b.object);
        b.inWorld = false;
        if (!b.parked) --inWorldCount;
        b.parked = false;
        DropContacts(slot);
    }
    // A switched-off collider keeps its shape and its place in the broadphase, with no
    // group and no mask, so switching it on and off (workers do at every step and stop)
    // makes and frees nothing.
    void Park(std::uint32_t slot) {
        Body& b = *bodies[slot];
        if (!b.inWorld || b.parked) return;
        b.parked = true;
        --inWorldCount;
        // Asleep, so the step leaves its bounding box alone while it is off.
        b.object.forceActivationState(ISLAND_SLEEPING);
        btBroadphaseProxy* proxy = b.object.getBroadphaseHandle();
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
        broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy,
                                                                                    &dispatcher);
        DropContacts(slot);
    }
    void Unpark(std::uint32_t slot) {
        Body& b = *bodies[slot];
        if (!b.parked) return;
        b.parked = false;
        ++inWorldCount;
        btBroadphaseProxy* proxy = b.object.getBroadphaseHandle();
        proxy->m_collisionFilterGroup = Group(b.isTrigger);
        proxy->m_collisionFilterMask = Mask(b.isTrigger);
        // Follow the transform it may have taken while off, then have the broadphase look
        // for its pairs again even where its box did not move.
        b.matrix = glm::mat4(0.0f);
        Place(slot);
        if (!b.inWorld || b.parked) return;
        btVector3 min, max;
        b.object.getCollisionShape()->getAabb(b.object.getWorldTransform(), min, max);
        const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
        broadphase.setAabbForceUpdate(b.object.getBroadphaseHandle(), min - slack, max + slack,
                                      &dispatcher);
    }
    void DropContacts(std::uint32_t slot) {
        contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                      [slot](std::uint64_t k) {
                                          return KeyLow(k) == slot || KeyHigh(k) == slot;
                                      }),
                       contacts.end());
    }

    // Builds the Bullet shape for `source` at `scale`.
    static std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& source,
                                                       const glm::vec3& scale) {
        const glm::vec3 s = glm::abs(scale);
        switch (source.kind) {
            case ColliderShape::Kind::Box: {
                const glm::vec3 half = 0.5f * glm::abs(source.size) * s;
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                // The default margin would round small boxes off; keep it below the extent.
                box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
                return box;
            }
            case ColliderShape::Kind::Sphere:
                return std::make_unique<btSphereShape>(std::abs(source.size.x) *
                                                       std::max({s.x, s.y, s.z}));
            case ColliderShape::Kind::Capsule: {
                const int axis = std::clamp(source.axis, 0, 2);
                const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
                const float radius = std::abs(source.size.x) * across;
                const float length = std::abs(source.size.y) * s[axis];
                const float cylinder = std::max(0.0f, length - 2.0f * radius);
                if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
                if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                return std::make_unique<btCapsuleShape>(radius, cylinder);
            }
        }
        return nullptr;
    }

    // Moves one body to its collider's transform; wakes it when anything changed. The step
    // leaves the bounding box to the narrowphase, which updates those of every body awake.
    enum class Box : std::uint8_t { Now, InStep };
    void Place(std::uint32_t slot, Box box = Box::Now) {
        Body& b = *bodies[slot];
        Collider& c = *b.collider;
        const Transform& t = c.transform();
        const glm::mat4& m = t.localToWorldMatrix();
        const ColliderShape source = c.shape();
        const bool triggerChanged = b.inWorld && b.isTrigger != c.isTrigger;
        if (!triggerChanged && b.inWorld && m == b.matrix && c.center == b.center &&
            source == b.shapeSource) {
            return;
        }
        if (!Finite(m) || !Finite(c.center) || !Finite(source.size)) {
            if (!b.refused) {
                b.refused = true;
                Log::Error("Collider on \"" + ObjectPath(c.object()) +
                           "\" has a non-finite position or size; it stays out of the physics "
                           "world until that is fixed");
            }
            TakeOut(slot);
            return;
        }
        b.refused = false;
        b.matrix = m;
        b.center = c.center;
        const glm::vec3 scale = t.lossyScale();
        if (!b.shape || !(source == b.shapeSource) || scale != b.scale) {
            auto shape = MakeShape(source, scale);
            b.object.setCollisionShape(shape.get());
            if (b.inWorld) {
                // Cached algorithms and manifolds belong to the old shape.
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                    b.object.getBroadphaseHandle(), &dispatcher);
            }
            b.shape = std::move(shape);
            b.shapeSource = source;
            b.scale = scale;
        }
        const glm::quat rotation = t.rotation();
        const glm::vec3 origin = glm::vec3(m * glm::vec4(c.center, 1.0f));
        b.object.setWorldTransform(btTransform(
            btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(origin)));
        b.changed = true;
        if (triggerChanged) TakeOut(slot);  // the broadphase groups change with it
        if (!b.inWorld) Insert(b);
        if (box == Box::Now) collisionWorld.updateSingleAabb(&b.object);
    }

    void SyncAll(Box box = Box::Now) {
        for (std::uint32_t slot = 0; slot < bodies.size(); ++slot) {
            Body& b = *bodies[slot];
            // A switched-off collider has no pairs and keeps its place: one destroyed goes
            // with its component at the end of the frame.
            if (!b.collider || b.parked) continue;
            Collider& c = *b.collider;
            // Destroyed this frame (by a callback of an earlier step): gone, with no exit.
            if (c.destroyPending() || c.object().destroyPending()) {
                TakeOut(slot);
                continue;
            }
            Place(slot, box);
        }
    }

    // The collider in `slot` if it is still the registration the event was made for and
    // still enabled, active and not destroyed.
    Collider* Live(std::uint32_t slot, std::uint32_t generation) const {
        const Body& b = *bodies[slot];
        if (!b.collider || b.generation != generation || !b.inWorld || b.parked) return nullptr;
        Collider* c = b.collider;
        if (c->destroyPending() || c->object().destroyPending() || !c->isActiveAndEnabled())
            return nullptr;
        return c;
    }

    void FindTouching() {
        touching.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touches = false;
            for (int p = 0; p < m->getNumContacts() && !touches; ++p)
                touches = m->getContactPoint(p).getDistance() <= 0.0f;
            if (!touches) continue;
            const auto* a = static_cast<const Body*>(m->getBody0()->getUserPointer());
            const auto* b = static_cast<const Body*>(m->getBody1()->getUserPointer());
            if (!a->collider->isTrigger && !b->collider->isTrigger) continue;
            touching.push_back(PairKey(static_cast<std::uint32_t>(m->getBody0()->getUserIndex()),
                                       static_cast<std::uint32_t>(m->getBody1()->getUserIndex())));
        }
        std::sort(touching.begin(), touching.end());
        touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    }

    void Diff() {
        events.clear();
        auto event = [&](std::uint64_t key, bool enter) {
            const std::uint32_t a = KeyLow(key), b = KeyHigh(key);
            events.push_back({a, b, bodies[a]->generation, bodies[b]->generation, enter});
        };
        // Exits first, then enters, each in pair order.
        for (std::uint64_t key : contacts)
            if (!std::binary_search(touching.begin(), touching.end(), key)) event(key, false);
        for (std::uint64_t key : touching)
            if (!std::binary_search(contacts.begin(), contacts.end(), key)) event(key, true);
        contacts.swap(touching);
    }

    void Tell(Collider& self, std::uint32_t selfSlot, std::uint32_t selfGeneration,
              std::uint32_t otherSlot, std::uint32_t otherGeneration, bool enter) {
        receivers.clear();
        for (const auto& c : self.object().components()) receivers.push_back(c.get());
        for (Component* c : receivers) {
            Collider* me = Live(selfSlot, selfGeneration);
            Collider* other = Live(otherSlot, otherGeneration);
            if (!me || !other) return;
            if (c->destroyPending()) continue;
            if (enter) {
                World::Guard(*c, "OnTriggerEnter", [c, other] { c->OnTriggerEnter(*other); });
            } else {
                World::Guard(*c, "OnTriggerExit", [c, other] { c->OnTriggerExit(*other); });
            }
        }
    }

    void Deliver() {
        // `events` is not touched by callbacks; `receivers` is refilled per side.
        for (std::size_t e = 0; e < events.size(); ++e) {
            const ContactEvent ev = events[e];
            Collider* a = Live(ev.a, ev.generationA);
            Collider* b = Live(ev.b, ev.generationB);
            if (!a || !b) continue;
            Tell(*a, ev.a, ev.generationA, ev.b, ev.generationB, ev.enter);
            a = Live(ev.a, ev.generationA);
            b = Live(ev.b, ev.generationB);
            if (!a || !b) continue;
            Tell(*b, ev.b, ev.generationB, ev.a, ev.generationA, ev.enter);
        }
    }

    void Step() {
        GrowFor(wantedPairs);
        SyncAll(Box::InStep);
        // What did not change since the last step sleeps: pairs of two sleepers are not
        // tested again, and their bounding boxes are left alone.
        for (auto& b : bodies) {
            if (!b->collider || !b->inWorld || b->parked) continue;
            const int state = b->changed ? ACTIVE_TAG : ISLAND_SLEEPING;
            if (b->object.getActivationState() != state) b->object.forceActivationState(state);
            b->changed = false;
        }
        collisionWorld.performDiscreteCollisionDetection();
        FindTouching();
        Diff();
        Deliver();
    }

    std::optional<RaycastHit> Cast(const glm::vec3& from, const glm::vec3& to,
                                   std::uint32_t layerMask, TriggerQuery triggers) {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, std::uint32_t mask, bool hitTriggers)
                : ClosestRayResultCallback(a, b), mask(mask), hitTriggers(hitTriggers) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                const Body* body = static_cast<const Body*>(o->getUserPointer());
                const Collider* c = body->collider;
                if (!c || body->parked || (!hitTriggers && c->isTrigger)) return false;
                return (LayerBit(c->object().layer()) & mask) != 0;
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                                     bool normalInWorld) override {
                // A ray starting inside a shape reports it at fraction 0 with no normal.
                if (r.m_hitFraction <= 0.0f || r.m_hitNormalLocal.length2() < 1e-8f)
                    return m_closestHitFraction;
                return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
            }
            std::uint32_t mask;
            bool hitTriggers;
        };
        if (!Finite(from) || !Finite(to) || from == to) return std::nullopt;
        SyncAll();
        Callback cb(ToBt(from), ToBt(to), layerMask, triggers == TriggerQuery::Hit);
        collisionWorld.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        if (!cb.hasHit()) return std::nullopt;
        const auto* body = static_cast<const Body*>(cb.m_collisionObject->getUserPointer());
        RaycastHit hit;
        hit.collider = body->collider;
        hit.object = &body->collider->object();
        hit.point = ToGlm(cb.m_hitPointWorld);
        hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        hit.distance = glm::length(hit.point - from);
        return hit;
    }
};

// --- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World&) {
    RouteBulletAllocations();
    impl_ = std::make_unique<Impl>();
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(Collider& collider) {
    std::uint32_t slot;
    if (!impl_->freeSlots.empty()) {
        slot = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(impl_->bodies.size());
        impl_->bodies.push_back(std::make_unique<Body>());
    }
    Body& b = *impl_->bodies[slot];
    b.collider = &collider;
    b.generation++;
    b.refused = false;
    b.inWorld = false;
    b.object.setUserPointer(&b);
    b.object.setUserIndex(static_cast<int>(slot));
    collider.physics_ = this;
    collider.body_ = slot;
    impl_->wantedPairs = std::max(
        impl_->wantedPairs, Impl::PairsFor(impl_->bodies.size() - impl_->freeSlots.size()));
    impl_->Place(slot);
}

void PhysicsWorld::Park(Collider& collider) {
    const std::uint32_t slot = collider.body_;
    if (slot >= impl_->bodies.size() || impl_->bodies[slot]->collider != &collider) return;
    impl_->Park(slot);
}

bool PhysicsWorld::Unpark(Collider& collider) {
    const std::uint32_t slot = collider.body_;
    if (slot >= impl_->bodies.size() || impl_->bodies[slot]->collider != &collider) return false;
    Body& b = *impl_->bodies[slot];
    if (!b.parked) return false;
    impl_->Unpark(slot);
    return true;
}

void PhysicsWorld::Remove(Collider& collider) {
    const std::uint32_t slot = collider.body_;
    if (slot >= impl_->bodies.size() || impl_->bodies[slot]->collider != &collider) return;
    impl_->TakeOut(slot);
    Body& b = *impl_->bodies[slot];
    b.collider = nullptr;
    b.object.setCollisionShape(nullptr);
    b.shape.reset();
    b.shapeSource = {};
    impl_->freeSlots.push_back(slot);
    collider.physics_ = nullptr;
}

void PhysicsWorld::PhysicsStep(World&) {
    impl_->Step();
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                TriggerQuery triggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance > 0.0f)) return std::nullopt;
    const float reach = std::min(maxDistance, kMaxRayLength);
    return impl_->Cast(origin, origin + direction / length * reach, layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to,
                                                 std::uint32_t layerMask, TriggerQuery triggers) {
    return impl_->Cast(from, to, layerMask, triggers);
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->inWorldCount;
}
std::size_t PhysicsWorld::contactCount() const {
    return impl_->contacts.size();
}

bool PhysicsWorld::AreTouching(const Collider& a, const Collider& b) const {
    if (a.physics_ != this || b.physics_ != this) return false;
    return std::binary_search(impl_->contacts.begin(), impl_->contacts.end(),
                              PairKey(a.body_, b.body_));
}

void PhysicsWorld::DrawDebug(DebugLines& lines) const {
    LineForwarder forward(lines);
    const btVector3 trigger(0.2f, 0.9f, 0.3f), solid(0.6f, 0.6f, 0.6f);
    for (const auto& b : impl_->bodies) {
        if (!b->collider || !b->inWorld || b->parked) continue;
        // debugDrawObject only reads; Bullet's signature is not const.
        impl_->collisionWorld.setDebugDrawer(&forward);
        impl_->collisionWorld.debugDrawObject(b->object.getWorldTransform(), b->shape.get(),
                                              b->isTrigger ? trigger : solid);
    }
    impl_->collisionWorld.setDebugDrawer(nullptr);
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, std::uint32_t layerMask,
                                           TriggerQuery triggers) {
    return World::Current().facility<PhysicsWorld>().Raycast(origin, direction, maxDistance,
                                                             layerMask, triggers);
}

std::optional<RaycastHit> Physics::Linecast(const glm::vec3& from, const glm::vec3& to,
                                            std::uint32_t layerMask, TriggerQuery triggers) {
    return World::Current().facility<PhysicsWorld>().Linecast(from, to, layerMask, triggers);
}

// --- Collider --------------------------------------------------------------------------------

Collider::~Collider() {
    if (physics_) physics_->Remove(*this);
}

void Collider::Awake() {
    if (enabled() || physics_) return;
    World* w = object().world();
    if (!w) return;
    PhysicsWorld& physics = w->facility<PhysicsWorld>();
    physics.Add(*this);
    physics.Park(*this);
}

void Collider::OnEnable() {
    if (physics_ && physics_->Unpark(*this)) return;
    if (physics_) physics_->Remove(*this);
    if (World* w = object().world()) w->facility<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Park(*this);
}

void RegisterPhysicsTypes() {
    Types::Register<BoxCollider>("BoxCollider");
    Types::Register<SphereCollider>("SphereCollider");
    Types::Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace engine
