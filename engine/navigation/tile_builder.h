#pragma once
// Internal to the navigation facility: builds the compressed tile-cache layers of a bake
// with Recast. Included by the navigation .cpp files only (it pulls Detour's headers).

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <glm/glm.hpp>

#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"

namespace engine::navigation_detail {

// Stores layers as they are: the tile cache needs a compressor, not compression.
struct PassThroughCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

// The grid a bake covers.
struct TileGrid {
    glm::vec3 min{0.0f}, max{0.0f};  // [m] bounds of the geometry
    int tilesX = 0, tilesZ = 0;
    float tileWidth = 0.0f;  // [m]
};

TileGrid PlanTiles(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry);

// Rasterises the geometry of one tile and adds its layers to `cache`. Returns false when
// Recast ran out of memory.
bool BuildTileLayers(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry,
                     const TileGrid& grid, int tx, int tz, dtTileCacheCompressor& compressor,
                     dtTileCache& cache);

}  // namespace engine::navigation_detail
