/*
 * Answers height and normal queries on a square grid of samples and places that grid in the world.
 * A world position goes through Normalized to (u, v), then to grid coordinates, then to a blend of
 * the four samples around it. The reads first ask Samples for the usable side. Terrain uses only
 * its transform's position, so rotation and scale play no part.
 */
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace engine {

// Worked out on each call because resolution and heights are public and can be set separately.
// With resolution 3, heights needs at least 9 values; with 8 the result is 0 and the grid counts
// as empty.
int TerrainData::Samples() const {
    if (resolution <= 0) return 0;
    const auto n = static_cast<std::size_t>(resolution);
    if (n > 65536 || heights.size() < n * n) return 0;
    return resolution;
}

float TerrainData::GetHeight(int x, int z) const {
    const int n = Samples();
    if (n == 0) return 0.0f;
    x = std::clamp(x, 0, n - 1);
    z = std::clamp(z, 0, n - 1);
    return heights[static_cast<std::size_t>(z) * n + x];
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    const int n = Samples();
    if (n == 0) return 0.0f;
    // A single sample has no neighbour to blend with, and n - 2 below would be -1.
    if (n == 1) return heights[0];
    const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(n - 1);
    const float fz = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(n - 1);
    // Capping the cell at n - 2 leaves a sample at x + 1. With n = 5, u = 1 gives fx = 4, so x = 3
    // and tx = 1: exactly the last sample.
    const int x = std::min(static_cast<int>(fx), n - 2);
    const int z = std::min(static_cast<int>(fz), n - 2);
    const float tx = fx - static_cast<float>(x);
    const float tz = fz - static_cast<float>(z);
    const float near = glm::mix(GetHeight(x, z), GetHeight(x + 1, z), tx);
    const float far = glm::mix(GetHeight(x, z + 1), GetHeight(x + 1, z + 1), tx);
    return glm::mix(near, far, tz);
}

// Needs at least two samples a side and positive width and length, or the cell sizes break down;
// GetInterpolatedNormal checks this before calling.
glm::vec3 TerrainData::SampleNormal(int x, int z) const {
    const int n = Samples();
    const float cellX = size.x / static_cast<float>(n - 1);
    const float cellZ = size.z / static_cast<float>(n - 1);
    // Central differences inside, one-sided at the edges.
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, n - 1);
    const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, n - 1);
    // x1 - x0 is 2 inside the grid and 1 at an edge, so the rise is divided by the distance really
    // spanned: with 1 m cells, heights 2 and 4 on either side give a slope of 1.
    const float dx = (GetHeight(x1, z) - GetHeight(x0, z)) / (cellX * static_cast<float>(x1 - x0));
    const float dz = (GetHeight(x, z1) - GetHeight(x, z0)) / (cellZ * static_cast<float>(z1 - z0));
    // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz), which leans away from the uphill
    // side.
    const glm::vec3 normal(-dx, 1.0f, -dz);
    return glm::normalize(normal);
}

glm::vec3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    const int n = Samples();
    if (n < 2 || !(size.x > 0.0f) || !(size.z > 0.0f)) return {0.0f, 1.0f, 0.0f};
    const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(n - 1);
    const float fz = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(n - 1);
    const int x = std::min(static_cast<int>(fx), n - 2);
    const int z = std::min(static_cast<int>(fz), n - 2);
    const float tx = fx - static_cast<float>(x);
    const float tz = fz - static_cast<float>(z);
    const glm::vec3 near = glm::mix(SampleNormal(x, z), SampleNormal(x + 1, z), tx);
    const glm::vec3 far = glm::mix(SampleNormal(x, z + 1), SampleNormal(x + 1, z + 1), tx);
    const glm::vec3 normal = glm::mix(near, far, tz);
    const float length = glm::length(normal);
    // Blending unit normals shortens them, so the result is scaled back to length 1. A NaN from
    // the heights fails the test and gives straight up.
    return length > 0.0f && std::isfinite(length) ? normal / length : glm::vec3(0, 1, 0);
}

void TerrainData::Reset(int samples, float height) {
    // The same upper limit as in Samples, so a grid made here is not read as empty for being too
    // large.
    if (samples < 0 || samples > 65536)
        throw std::out_of_range("TerrainData::Reset: " + std::to_string(samples) + " samples");
    resolution = samples;
    heights.assign(static_cast<std::size_t>(samples) * samples, height);
}

void TerrainData::SetHeight(int x, int z, float height) {
    const int n = Samples();
    // On an empty grid n is 0 and every index is refused, whereas GetHeight clamps its indices and
    // returns 0.
    if (x < 0 || z < 0 || x >= n || z >= n)
        throw std::out_of_range("TerrainData::SetHeight: (" + std::to_string(x) + ", " +
                                std::to_string(z) + ") is off the grid");
    heights[static_cast<std::size_t>(z) * n + x] = height;
}

glm::vec2 Terrain::Normalized(const glm::vec3& worldPosition) const {
    const glm::vec3 origin = transform().position();
    const glm::vec3 size = terrainData ? terrainData->size : glm::vec3(0.0f);
    auto inverseLerp = [](float length, float value) {
        // A length of zero or less maps to 0, which avoids the division; 25 m along a length of
        // 100 m gives 0.25.
        return length > 0.0f ? std::clamp(value / length, 0.0f, 1.0f) : 0.0f;
    };
    return {inverseLerp(size.x, worldPosition.x - origin.x),
            inverseLerp(size.z, worldPosition.z - origin.z)};
}

float Terrain::SampleHeight(const glm::vec3& worldPosition) const {
    // Heights are relative to the object's y, so a terrain without data acts as a flat plane at
    // that y.
    const float base = transform().position().y;
    if (!terrainData) return base;
    const glm::vec2 uv = Normalized(worldPosition);
    return base + terrainData->GetInterpolatedHeight(uv.x, uv.y);
}

Terrain* Terrain::activeTerrain() {
    World* world = World::TryCurrent();
    if (!world) return nullptr;
    for (Terrain* terrain : world->FindObjectsOfType<Terrain>())
        if (terrain->enabled()) return terrain;
    return nullptr;
}

void RegisterTerrainTypes() {
    Types::Register<TerrainData>("TerrainData");
    Types::Register<Terrain>("Terrain");
}

}  // namespace engine
