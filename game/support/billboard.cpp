#include "game/support/billboard.h"

#include <string_view>

#include "engine/core/world.h"

namespace {

// The first active object tagged `tag` at or below `object`, in hierarchy order. A walk
// rather than the world's list of tagged objects: a worker hired in play starts without
// taking anything from the heap.
engine::Object* FirstTagged(engine::Object& object, std::string_view tag) {
    if (!object.activeSelf()) return nullptr;
    if (object.CompareTag(tag) && !object.destroyPending()) return &object;
    for (engine::Transform* child : object.transform().children())
        if (engine::Object* found = FirstTagged(child->object(), tag)) return found;
    return nullptr;
}

// The camera the last billboard to start found, and the world and frame it was found in: a
// level's billboards all start in its first frame, and take it without walking the scene
// again while it is still an active main camera.
struct FoundCamera {
    const engine::World* world = nullptr;
    std::uint64_t frame = 0;
    engine::Ref<engine::Object> camera;
};
// Kept to the end of the program, past the scene items its reference may outlive.
FoundCamera& found = *new FoundCamera;

bool StillTheMainCamera(const engine::Object& object) {
    return object.activeInHierarchy() && object.CompareTag("MainCamera") &&
           !object.destroyPending();
}

}  // namespace

void Billboard::Start() {
    if (camera) return;
    const engine::World* world = object().world();
    const std::uint64_t frame = world->clock().frameCount;
    if (found.world == world && found.frame == frame && found.camera &&
        StillTheMainCamera(*found.camera)) {
        camera = found.camera.get();
        return;
    }
    for (engine::Object* root : object().world()->roots())
        if (engine::Object* tagged = FirstTagged(*root, "MainCamera")) {
            camera = tagged;
            found = {world, frame, tagged};
            return;
        }
}

void Billboard::LateUpdate() {
    if (!camera) return;
    const engine::Transform& view = camera->transform();
    const glm::vec3 forward = view.forward();
    // Forward along the camera's, up as close to the world's up as that allows; a camera
    // looking straight down or up lends its own up.
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (glm::length(glm::cross(up, forward)) < 1e-6f) up = view.up();
    const glm::vec3 x = glm::normalize(glm::cross(up, forward));
    const glm::vec3 y = glm::cross(forward, x);
    transform().SetRotation(glm::normalize(glm::quat_cast(glm::mat3(x, y, forward))));
}
