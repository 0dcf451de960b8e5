#pragma once
// Terrain: a height field over a rectangle of the XZ plane.
//
// TerrainData holds the heights on a square grid of `resolution` × `resolution` samples
// spread evenly over `size.x` (width, along X) by `size.z` (length, along Z); sample (0, 0)
// is at the terrain's position. A Terrain component places one TerrainData in the scene.
// Between samples, heights and normals are interpolated bilinearly; outside the rectangle
// the nearest edge counts.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset.h"
#include "engine/core/component.h"

namespace engine {

class TerrainData : public Asset {
public:
    // --- Sampling ------------------------------------------------------------------------
    // [m] the height at sample (x, z), indices clamped to the grid; 0 for an empty grid.
    float GetHeight(int x, int z) const;
    // [m] the height at (u, v) in [0, 1] over width and length (clamped).
    float GetInterpolatedHeight(float u, float v) const;
    // The surface's unit normal at (u, v) in [0, 1] (clamped); straight up for a grid of
    // fewer than two samples a side.
    glm::vec3 GetInterpolatedNormal(float u, float v) const;

    // Fills `heights` for a new grid of `samples` a side, all at `height`.
    void Reset(int samples, float height = 0.0f);
    void SetHeight(int x, int z, float height);  // throws std::out_of_range off the grid

    // --- Settings ------------------------------------------------------------------------
    int resolution = 0;                    ///< samples a side; >= 2 for a surface
    glm::vec3 size{100.0f, 0.0f, 100.0f};  ///< [m] width (x) and length (z); y unused
    std::vector<float> heights;            ///< [m] row by row along Z, X within a row

    template <class B>
    static void Describe(B& type) {
        type.Field("resolution", &TerrainData::resolution);
        type.Field("size", &TerrainData::size);
        type.Field("heights", &TerrainData::heights);
    }

private:
    // The grid size that `heights` really supports (a bad file cannot make reads overrun).
    int Samples() const;
    glm::vec3 SampleNormal(int x, int z) const;
};

class Terrain : public Component {
public:
    // [m] the world height of the surface under a world position (nearest edge outside).
    float SampleHeight(const glm::vec3& worldPosition) const;
    // (u, v) in [0, 1] of a world position over the terrain's rectangle, clamped.
    glm::vec2 Normalized(const glm::vec3& worldPosition) const;

    // The first active, enabled terrain of the current world, or null.
    static Terrain* activeTerrain();

    std::shared_ptr<TerrainData> terrainData;

    template <class B>
    static void Describe(B& type) {
        type.Field("terrainData", &Terrain::terrainData);
    }
};

// Registers the terrain types for content.
void RegisterTerrainTypes();

}  // namespace engine
