#pragma once
// NavigationWorld: the navigation mesh of one world (Recast, Detour, DetourTileCache) and
// its crowd of agents (our own loop on Detour's path corridor, local walls and velocity
// sampling; see crowd.h). Get it with `world.facility<NavigationWorld>()`.
//
// After Update, every frame: obstacles that changed are carved or removed in the tile
// cache and the touched tiles rebuilt; the crowd moves; agents write their objects'
// positions (and rotations).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/facility.h"
#include "engine/navigation/nav_mesh_surface.h"

namespace engine {

class DebugLines;
class NavMeshAgent;
class NavMeshGeometry;
class NavMeshObstacle;
class World;

enum class NavPathStatus : std::uint8_t {
    Complete,  ///< reaches the destination
    Partial,   ///< ends at the reachable point nearest the destination
    Invalid,   ///< no mesh under the start
};

// Where the mesh of the last bake came from.
enum class NavBakeOrigin : std::uint8_t {
    None,    ///< nothing baked yet, or nothing walkable
    Baked,   ///< built from the geometry
    Reused,  ///< the same as a recent bake, still in memory (a reload)
    Read,    ///< read from a file baked before (at build time, or on an earlier run)
};

class NavigationWorld final : public Facility {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Replaces the mesh with one built from `geometry`; the obstacles that are enabled are
    // carved into it and every agent is placed on it again. Returns whether it has any
    // walkable polygon.
    bool Bake(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry);
    // Where bakes are kept between runs, by what they were built from (the settings and the
    // geometry): the files in `readFrom` (the build's baked levels) are read, and those in
    // `keepIn` (the player's data folder) read and written; empty: none. The bake before
    // is kept in memory as well. A file is read only when it is sound and made from the same
    // settings and geometry; any other is baked anew (the log says which happened).
    void SetBakeFolders(std::vector<std::string> readFrom, std::string keepIn);
    bool bakeFoldersSet() const;  ///< SetBakeFolders was called
    NavBakeOrigin lastBakeOrigin() const;
    // The obstacles the last bake carved were carved into the same bake before, in this run,
    // and that carve's tiles were used (the mesh is the same to the bit).
    bool lastCarveReused() const;
    bool hasMesh() const;
    int polygonCount() const;
    const NavMeshBuildSettings& bakedSettings() const;
    // Obstacle changes not yet in the mesh (the next frames finish them).
    bool upToDate() const;

    // --- Queries --------------------------------------------------------------------------
    // The corners of the shortest path from the mesh point nearest `from` to the one nearest
    // `to` (both ends included).
    NavPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                std::vector<glm::vec3>& corners) const;
    // The mesh point nearest `position` within `maxDistance`.
    std::optional<glm::vec3> SamplePosition(const glm::vec3& position, float maxDistance) const;
    // Outlines of the mesh's polygons: borders dark blue, inner edges light blue.
    void DrawDebug(DebugLines& lines) const;

    // --- Frame loop -------------------------------------------------------------------------
    void AfterUpdate(World&) override;
    void SceneUnloaded(World&) override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    void Add(NavMeshObstacle& obstacle);
    void Remove(NavMeshObstacle& obstacle);
    bool SetDestination(NavMeshAgent& agent, const glm::vec3& target);
    void ResetPath(NavMeshAgent& agent);
    void Move(NavMeshAgent& agent, const glm::vec3& offset);
    bool Warp(NavMeshAgent& agent, const glm::vec3& position);
    void SetStopped(NavMeshAgent& agent, bool stopped);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Gives the navigation types their content names.
void RegisterNavigationTypes();

}  // namespace engine
