#pragma once
// NavMeshSurface: bakes the navigation mesh of the active scene at run time.

#include <cstdint>

#include "engine/core/component.h"

namespace engine {

// How a navigation mesh is built. Lengths in metres, the slope in degrees.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  ///< [m] > 0; edges and obstacles are kept this far away
    float agentHeight = 2.0f;  ///< [m] > 0; lower clearances are not walkable
    float agentClimb = 0.4f;   ///< [m] >= 0; steps up to this height are walked over
    float agentSlope = 45.0f;  ///< [deg] 0..89; steeper ground is not walkable
    float cellSize = 0.2f;     ///< [m] > 0; the grid the ground is sampled on
    float cellHeight = 0.1f;   ///< [m] > 0
    int tileSize = 64;         ///< [cells] 16..256; the mesh is built and carved per tile
};

class NavMeshSurface final : public Component {
public:
    float agentRadius = 0.5f;  ///< see NavMeshBuildSettings
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int tileSize = 64;
    std::uint32_t layerMask = 0xFFFFFFFFu;  ///< object layers whose sources are collected

    // Collects every enabled NavMeshSource on active objects of the surface's layers and
    // replaces the world's navigation mesh with one built from them. Returns whether the
    // mesh has any walkable polygon; with no walkable geometry it is empty (a warning is
    // logged) and agents stand still.
    bool Bake();
    NavMeshBuildSettings settings() const;

    template <class B>
    static void Describe(B& type) {
        type.Field("agentRadius", &NavMeshSurface::agentRadius);
        type.Field("agentHeight", &NavMeshSurface::agentHeight);
        type.Field("agentClimb", &NavMeshSurface::agentClimb);
        type.Field("agentSlope", &NavMeshSurface::agentSlope);
        type.Field("cellSize", &NavMeshSurface::cellSize);
        type.Field("cellHeight", &NavMeshSurface::cellHeight);
        type.Field("tileSize", &NavMeshSurface::tileSize);
        type.Field("layerMask", &NavMeshSurface::layerMask);
    }
};

}  // namespace engine
