/*
 * Builds the view and projection matrices and uses them to take points from world to screen and
 * back. The perspective and orthographic projections and halfVerticalView share Edges, so they
 * agree on how a narrow screen widens the view upwards. WorldToScreenPoint and ScreenPointToRay
 * both work from viewProjection and screenSize, which keeps them consistent. Enabling puts a
 * camera in the RenderScene's list, from which main picks.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

Camera* Camera::main() {
    World* world = World::TryCurrent();
    if (!world) return nullptr;
    RenderScene* scene = world->findFacility<RenderScene>();
    if (!scene || scene->cameras().empty()) return nullptr;
    for (Camera* c : scene->cameras())
        if (c->object().CompareTag("MainCamera")) return c;
    return scene->cameras().front();
}

// Falls back from the object's own world to the current one, then to a fixed size, so the matrices
// can be computed without a world.
glm::ivec2 Camera::screenSize() const {
    World* world = object().world();
    if (!world) world = World::TryCurrent();
    return world ? world->screenSize() : glm::ivec2(540, 960);
}

float Camera::aspect() const {
    const glm::ivec2 size = screenSize();
    return size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // Left-handed, as content is written: +Z ahead, +X to the screen's right, +Y up.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

namespace {

// The view's edges for a half height `half` (a tangent, or metres when orthographic):
// x right, y top, z bottom.
glm::vec3 Edges(float half, float aspect, float referenceAspect) {
    // With half 1, reference 0.75 and aspect 0.5: right is 0.75, the bottom stays at -1 and the
    // top becomes -1 + 1.5 / 0.5 = 2. The view is then 1.5 wide and 3 high, which is the aspect
    // 0.5 again.
    if (referenceAspect > 0.0f && aspect < referenceAspect && aspect > 0.0f) {
        const float right = half * referenceAspect;
        return {right, -half + 2.0f * right / aspect, -half};
    }
    return {half * aspect, half, -half};
}

}  // namespace

glm::mat4 Camera::projectionMatrix() const {
    // The limits keep near above zero and far beyond near; equal planes would divide by zero in
    // the matrix.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    if (orthographic) {
        const glm::vec3 e = Edges(orthographicSize, aspect(), referenceAspect);
        return glm::orthoLH_NO(-e.x, e.x, e.z, e.y, nearPlane, farPlane);
    }
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    // The edges are tangents, that is, at distance 1; the frustum wants them on the near plane.
    const glm::vec3 e = Edges(std::tan(fov * 0.5f), aspect(), referenceAspect) * nearPlane;
    glm::mat4 m = glm::frustumLH_NO(-e.x, e.x, e.z, e.y, nearPlane, farPlane);
    // With w = +z the off-centre terms take the other sign than GLM's left-handed frustum
    // gives them (it copies the right-handed one's, where w = -z).
    m[2][0] = -m[2][0];
    // Matters when Edges raises the top. With top 2, bottom -1 and near 1 the term becomes -1/3,
    // so the top edge lands at 4/3 - 1/3 = 1.
    m[2][1] = -m[2][1];
    return m;
}

float Camera::halfVerticalView() const {
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    const glm::vec3 e = Edges(std::tan(fov * 0.5f), aspect(), referenceAspect);
    // The top can lie farther from the axis than the bottom: for edges 2 and -1 this is atan(2),
    // about 63 degrees.
    return glm::degrees(std::atan(std::max(e.y, -e.z)));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = viewProjection() * glm::vec4(world, 1.0f);
    const glm::vec3 toPoint = world - transform().position();
    const float depth = glm::dot(toPoint, transform().forward());
    // Keeps the division finite for a point in the camera's own plane. Behind a perspective camera
    // w is negative and x and y come out mirrored, so callers must look at the sign of z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    const glm::vec2 size = screenSize();
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, depth};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec2 size = screenSize();
    const glm::vec2 ndc{screen.x / size.x * 2.0f - 1.0f, 1.0f - screen.y / size.y * 2.0f};
    const glm::mat4 inverse = glm::inverse(viewProjection());
    // Unprojecting a near and a far point serves perspective and orthographic views alike. The ray
    // starts on the near plane, not at the eye.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
    return ray;
}

void Camera::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Add(this);
}

void Camera::OnDisable() {
    // Without this, main could still return a disabled camera.
    if (RenderScene* scene = RenderScene::Of(*this)) scene->Remove(this);
}

}  // namespace engine
