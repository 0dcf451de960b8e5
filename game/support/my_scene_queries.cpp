// My's queries of the scene through the camera, the contacts and the UI.

#include <limits>

#include "engine/core/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/frustum.h"
#include "engine/ui/event_system.h"
#include "game/support/my.h"

namespace {

// Marks "no hit" in the point a caller passes in. It lies at a fixed spot in the scene, so testing
// the returned object is the clearer way to tell a miss.
const glm::vec3 kNoHit(-1000.0f, -1000.0f, -1000.0f);

// The RayCast overloads all end here and differ just in camera, screen position and whether a
// point is wanted. The point is set to kNoHit before anything can return early, so a missing
// camera or a miss never leaves the caller's old value in it.
engine::Object* CastThrough(const engine::Camera* cam, const glm::vec2& screen, glm::vec3* point) {
    if (point) *point = kNoHit;
    if (!cam) return nullptr;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    auto hit = engine::Physics::Raycast(ray.origin, ray.direction);
    if (!hit) return nullptr;
    if (point) *point = hit->point;
    return hit->object;
}

glm::vec2 Pointer() {
    return engine::Input::pointerPosition();
}

// The bounds of one renderer's mesh in world space.
engine::Bounds WorldBounds(const engine::MeshRenderer& r) {
    const auto& mesh = r.mesh.mesh;
    engine::Bounds local;
    // A renderer without a mesh keeps default bounds, which are still moved into world space
    // below.
    if (mesh) {
        local.center = mesh->boundsCenter();
        local.extents = mesh->boundsExtents();
    }
    return local.Transformed(r.transform().localToWorldMatrix());
}

}  // namespace

// Probes a vertical segment centred on the object: at height 10 with Range 5 it runs from 15 down
// to 5, so ground outside that span counts as a miss.
void My::PlaceOnLevel(engine::Transform& transform, std::uint32_t TerrainMask, float Range,
                      float NormalHeight, bool SetHeight, bool SetAngles) {
    const glm::vec3 at = transform.position();
    auto hit = engine::Physics::Linecast(at + glm::vec3(0, Range, 0), at - glm::vec3(0, Range, 0),
                                         TerrainMask);
    // On a miss the height becomes NormalHeight even when SetHeight is false, and the rotation
    // stays as it was.
    if (!hit) {
        transform.SetPosition(glm::vec3(at.x, NormalHeight, at.z));
        return;
    }
    if (SetAngles) transform.SetRotation(AlongSurface(transform.rotation(), hit->normal));
    if (SetHeight) transform.SetPosition(glm::vec3(at.x, hit->point.y, at.z));
}

engine::Object* My::RayCast() {
    return CastThrough(engine::Camera::main(), Pointer(), nullptr);
}

engine::Object* My::RayCast(const engine::Camera& Cam) {
    return CastThrough(&Cam, Pointer(), nullptr);
}

engine::Object* My::RayCast(const glm::vec3& ScreenPoint) {
    return CastThrough(engine::Camera::main(), glm::vec2(ScreenPoint), nullptr);
}

engine::Object* My::RayCast(glm::vec3& point) {
    return CastThrough(engine::Camera::main(), Pointer(), &point);
}

engine::Object* My::RayCast(const glm::vec3& ScreenPoint, glm::vec3& point) {
    return CastThrough(engine::Camera::main(), glm::vec2(ScreenPoint), &point);
}

bool My::PointerOverUI() {
    return engine::PointerOverUI();
}

bool My::IsVisible(const engine::Object& target) {
    const engine::Camera* cam = engine::Camera::main();
    // Without a main camera nothing counts as visible.
    return cam && IsVisible(target, *cam);
}

// A renderer on the target itself decides alone; the children are measured just when it has none.
bool My::IsVisible(const engine::Object& target, const engine::Camera& camera) {
    engine::Bounds box;
    if (const auto* own = target.GetComponent<engine::MeshRenderer>()) {
        box = WorldBounds(*own);
    } else {
        // The box starts at the target's own position and grows from there, so that point counts
        // towards the result too.
        box.center = target.transform().position();
        for (const engine::MeshRenderer* r :
             target.GetComponentsInChildren<engine::MeshRenderer>(true))
            box.Encapsulate(WorldBounds(*r));
    }
    // Tests the view volume alone: an object hidden behind another one still passes.
    return engine::Frustum::FromViewProjection(camera.viewProjection()).Intersects(box);
}
