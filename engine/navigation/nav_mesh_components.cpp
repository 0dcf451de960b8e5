// The navigation components' own steps: geometry, bake, registration with the world's
// NavigationWorld.

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace engine {

// --- NavMeshGeometry ------------------------------------------------------------------------

void NavMeshGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                  bool walkable) {
    // Three floats make a corner, so size / 3 is the index of the next one: with 18 floats stored,
    // the triangle gets corners 6, 7 and 8. Corners are not shared between triangles.
    const int base = static_cast<int>(vertices_.size() / 3);
    for (const glm::vec3& p : {a, b, c}) {
        vertices_.push_back(p.x);
        vertices_.push_back(p.y);
        vertices_.push_back(p.z);
    }
    triangles_.insert(triangles_.end(), {base, base + 1, base + 2});
    // One flag per triangle, in the order of triangles_. triangleCount() counts these flags, so
    // the two must grow together.
    walkable_.push_back(walkable);
}

void NavMeshGeometry::AddBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size,
                             bool walkable) {
    // The absolute value keeps a negative size from swapping opposite corners, which would turn
    // the faces inside out.
    const glm::vec3 h = 0.5f * glm::abs(size);
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the side: 1 for x, 2 for y, 4 for z. Corner 6 (binary 110) is thus at
        // -x, +y, +z.
        const glm::vec3 local =
            center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        p[i] = glm::vec3(m * glm::vec4(local, 1.0f));
    }
    // Faces wound so that their normals point out (counter-clockwise seen from outside,
    // as Recast reads "up" for walkable tops).
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                    {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each face is split along the diagonal f[0]-f[2], which keeps its winding: the top {2, 6, 7,
    // 3} becomes 2, 6, 7 and 2, 7, 3.
    for (const auto& f : faces) {
        AddTriangle(p[f[0]], p[f[1]], p[f[2]], walkable);
        AddTriangle(p[f[0]], p[f[2]], p[f[3]], walkable);
    }
}

void NavMeshGeometry::AddPlane(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size,
                               bool walkable) {
    const float hx = 0.5f * std::abs(size.x), hz = 0.5f * std::abs(size.z);
    auto at = [&](float x, float z) {
        return glm::vec3(m * glm::vec4(center + glm::vec3(x, 0, z), 1));
    };
    const glm::vec3 a = at(-hx, -hz), b = at(hx, -hz), c = at(hx, hz), d = at(-hx, hz);
    // The order a, c, b makes the normal point to +y; a, b, c would face down and Recast would not
    // take it as ground.
    AddTriangle(a, c, b, walkable);
    AddTriangle(a, d, c, walkable);
}

void NavMeshGeometry::Clear() {
    vertices_.clear();
    triangles_.clear();
    walkable_.clear();
}

std::size_t NavMeshGeometry::walkableCount() const {
    std::size_t n = 0;
    for (bool w : walkable_) n += w ? 1 : 0;
    return n;
}

namespace {
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// A source with a bad value adds nothing at all, so one broken object does not put NaN corners
// among the others' triangles.
void NavMeshSourceTag::CollectGeometry(NavMeshGeometry& out) const {
    const glm::mat4& m = transform().localToWorldMatrix();
    bool finite = Finite(center) && Finite(size);
    for (int c = 0; c < 4; ++c) finite = finite && Finite(glm::vec3(m[c]));
    if (!finite) {
        Log::Error("NavMeshSourceTag on \"" + object().name() +
                   "\" has a non-finite position or size; it is left out of the bake");
        return;
    }
    if (shape == Shape::Plane) {
        out.AddPlane(m, center, size, walkable);
    } else {
        out.AddBox(m, center, size, walkable);
    }
}

// --- NavMeshSurface -----------------------------------------------------------------------------

NavMeshBuildSettings NavMeshSurface::settings() const {
    // Values are copied as they are; the navigation world's Build puts them in range, so a
    // tileSize of 300 is baked as 255.
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    return s;
}

// Runs to completion within the call. Build drops the old mesh before it looks at the geometry, so
// a bake that fails there leaves no mesh behind.
bool NavMeshSurface::Bake() {
    World* w = object().world();
    if (!w) return false;
    NavMeshGeometry geometry;
    for (NavMeshSource* source : w->FindObjectsOfType<NavMeshSource>()) {
        // NavMeshSource knows nothing of objects or layers, so the cast across to Component
        // reaches them; a source that is not a Component is skipped.
        const auto* owner = dynamic_cast<const Component*>(source);
        if (!owner || !owner->enabled() || owner->destroyPending()) continue;
        if (!(LayerBit(owner->object().layer()) & layerMask)) continue;
        source->CollectGeometry(geometry);
    }
    return w->facility<NavigationWorld>().Bake(settings(), geometry);
}

// --- NavMeshObstacle ----------------------------------------------------------------------------

NavMeshObstacle::~NavMeshObstacle() {
    // Add sets navigation_; Remove and the NavigationWorld's destructor null it. After OnDisable,
    // or once the navigation world is gone, this does nothing.
    if (navigation_) navigation_->Remove(*this);
}
void NavMeshObstacle::OnEnable() {
    // Only registers; the hole is cut by a later obstacle update or by a bake.
    if (World* w = object().world()) w->facility<NavigationWorld>().Add(*this);
}
void NavMeshObstacle::OnDisable() {
    if (navigation_) navigation_->Remove(*this);
}

// --- NavMeshAgent -------------------------------------------------------------------------------

NavMeshAgent::~NavMeshAgent() {
    if (navigation_) navigation_->Remove(*this);
}
void NavMeshAgent::OnEnable() {
    // With a mesh present the agent is placed on it at once; otherwise the next successful bake or
    // a later frame places it.
    if (World* w = object().world()) w->facility<NavigationWorld>().Add(*this);
}
void NavMeshAgent::OnDisable() {
    if (navigation_) navigation_->Remove(*this);
}
bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    // While disabled the target is not kept, so it has to be set again after enabling.
    return navigation_ && navigation_->SetDestination(*this, target);
}
void NavMeshAgent::ResetPath() {
    if (navigation_) navigation_->ResetPath(*this);
}
void NavMeshAgent::Move(const glm::vec3& offset) {
    if (navigation_) navigation_->Move(*this, offset);
}
bool NavMeshAgent::Warp(const glm::vec3& position) {
    return navigation_ && navigation_->Warp(*this, position);
}
void NavMeshAgent::SetStopped(bool stopped) {
    // The navigation world changes stopped_ itself and returns early when it already has the new
    // value. Setting it here first would keep the crowd from being told.
    if (navigation_) {
        navigation_->SetStopped(*this, stopped);
    } else {
        stopped_ = stopped;
    }
}

void RegisterNavigationTypes() {
    EnumNames<NavMeshSourceTag::Shape>::Set(
        {{NavMeshSourceTag::Shape::Box, "Box"}, {NavMeshSourceTag::Shape::Plane, "Plane"}});
    EnumNames<NavMeshObstacle::Shape>::Set(
        {{NavMeshObstacle::Shape::Box, "Box"}, {NavMeshObstacle::Shape::Cylinder, "Cylinder"}});
    EnumNames<ObstacleAvoidanceQuality>::Set({{ObstacleAvoidanceQuality::None, "None"},
                                              {ObstacleAvoidanceQuality::Low, "Low"},
                                              {ObstacleAvoidanceQuality::Medium, "Medium"},
                                              {ObstacleAvoidanceQuality::High, "High"}});
    Types::Register<NavMeshSurface>("NavMeshSurface");
    Types::Register<NavMeshSourceTag>("NavMeshSourceTag");
    Types::Register<NavMeshObstacle>("NavMeshObstacle");
    Types::Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
