/*
 * Turns the collected triangles into compressed tile-cache layers, one grid tile at a time.
 * PlanTiles comes first, because its bounds and tile width place every tile that BuildTileLayers
 * makes. Each tile is voxelised with a border of extra cells, filtered, eroded by the agent's
 * radius and split into layers, which are packed through the caller's compressor and handed to the
 * cache. No state is kept between calls except what the cache holds.
 */
#include "engine/navigation/tile_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <Recast.h>

namespace engine::navigation_detail {

dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                         unsigned char* compressed, const int maxCompressedSize,
                                         int* compressedSize) {
    // The tile cache sizes its buffer from maxCompressedSize, which returns the input size, so an
    // unchanged copy just fits.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus PassThroughCompressor::decompress(const unsigned char* compressed,
                                           const int compressedSize, unsigned char* buffer,
                                           const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

TileGrid PlanTiles(const NavMeshBuildSettings& s, const NavMeshGeometry& geometry) {
    TileGrid grid;
    const std::vector<float>& v = geometry.vertices();
    // Without vertices the grid keeps its zero tile counts, so there is nothing to build.
    if (v.empty()) return grid;
    // Seeded from the first vertex, since starting at the default zero would stretch the bounds to
    // the origin.
    grid.min = grid.max = glm::vec3(v[0], v[1], v[2]);
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec3 p(v[i], v[i + 1], v[i + 2]);
        grid.min = glm::min(grid.min, p);
        grid.max = glm::max(grid.max, p);
    }
    // Room above the highest ground for the agents.
    grid.max.y += s.agentHeight;
    grid.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
    // Rounded up so the last, partly filled tile still counts: 50 m of ground with 19.2 m tiles
    // gives 2.6, hence 3. The minimum of 1 covers geometry with no extent along this axis.
    grid.tilesX =
        std::max(1, static_cast<int>(std::ceil((grid.max.x - grid.min.x) / grid.tileWidth)));
    grid.tilesZ =
        std::max(1, static_cast<int>(std::ceil((grid.max.z - grid.min.z) / grid.tileWidth)));
    return grid;
}

namespace {

// Owns the three Recast objects of one tile, so every early return in BuildTileLayers releases
// them. An allocation may have failed, so check ok() before dereferencing.
struct HeightfieldSet {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
    ~HeightfieldSet() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
    }
    bool ok() const { return solid && compact && layers; }
};

}  // namespace

// Layers go into the cache one by one, so a failure part-way leaves the tile's earlier layers
// there.
bool BuildTileLayers(const NavMeshBuildSettings& s, const NavMeshGeometry& geometry,
                     const TileGrid& grid, int tx, int tz, dtTileCacheCompressor& compressor,
                     dtTileCache& cache) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes against the agent: height and radius up, climb down. With 0.25 m cell height,
    // 1.8 m of height becomes 8 cells and 0.4 m of climb becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // The border brings in neighbouring geometry, so erosion and the ledge filter see across the
    // tile's edge. A radius of 2 cells gives a border of 5, and a 64-cell tile is then 74 cells
    // wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    // The box is the tile grown by the border on each side. With 0.3 m cells, 64-cell tiles, a
    // border of 5 and the grid starting at 0, tile 1 runs from 19.2 - 1.5 = 17.7 to 38.4 + 1.5 =
    // 39.9, which is 74 cells.
    cfg.bmin[0] = grid.min.x + static_cast<float>(tx) * grid.tileWidth -
                  static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = grid.min.y;
    cfg.bmin[2] = grid.min.z + static_cast<float>(tz) * grid.tileWidth -
                  static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = grid.min.x + static_cast<float>(tx + 1) * grid.tileWidth +
                  static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = grid.max.y;
    cfg.bmax[2] = grid.min.z + static_cast<float>(tz + 1) * grid.tileWidth +
                  static_cast<float>(cfg.borderSize) * cfg.cs;

    rcContext ctx(false);
    HeightfieldSet hf;
    if (!hf.ok()) return false;
    if (!rcCreateHeightfield(&ctx, *hf.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch))
        return false;

    // Rasterise the triangles that reach into this tile (with its border).
    const std::vector<float>& verts = geometry.vertices();
    const std::vector<int>& tris = geometry.triangles();
    const std::vector<bool>& walkable = geometry.walkable();
    const float walkableThreshold = std::cos(s.agentSlope / 180.0f * static_cast<float>(M_PI));
    // The walkable flags set the triangle count, so each flag needs three indices in `tris`.
    for (std::size_t t = 0; t < walkable.size(); ++t) {
        const float* a = &verts[static_cast<std::size_t>(tris[t * 3]) * 3];
        const float* b = &verts[static_cast<std::size_t>(tris[t * 3 + 1]) * 3];
        const float* c = &verts[static_cast<std::size_t>(tris[t * 3 + 2]) * 3];
        const float minX = std::min({a[0], b[0], c[0]}), maxX = std::max({a[0], b[0], c[0]});
        const float minZ = std::min({a[2], b[2], c[2]}), maxZ = std::max({a[2], b[2], c[2]});
        if (maxX < cfg.bmin[0] || minX > cfg.bmax[0] || maxZ < cfg.bmin[2] || minZ > cfg.bmax[2])
            continue;
        // Triangles that are too steep or flagged unwalkable are still rasterised, because they
        // must block the space they fill.
        unsigned char area = RC_NULL_AREA;
        if (walkable[t]) {
            float e0[3], e1[3], n[3];
            dtVsub(e0, b, a);
            dtVsub(e1, c, a);
            dtVcross(n, e0, e1);
            const float len = dtMathSqrtf(dtVdot(n, n));
            // n[1] / len is the cosine of the slope: at a 45 degree limit it must exceed 0.707.
            // Downward-facing triangles come out negative and fail, so winding matters. The length
            // test keeps degenerate triangles from dividing by zero.
            if (len > 0.0f && n[1] / len > walkableThreshold) area = RC_WALKABLE_AREA;
        }
        if (!rcRasterizeTriangle(&ctx, a, b, c, area, *hf.solid, cfg.walkableClimb)) return false;
    }

    // This filter can make spans walkable again, while the next two only take walkability away, so
    // it runs first and its results are still checked for ledges and headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.solid,
                                   *hf.compact))
        return false;
    // Erosion has to come before the layers are built, as they copy the area marks from the
    // compact heightfield.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *hf.compact)) return false;
    if (!rcBuildHeightfieldLayers(&ctx, *hf.compact, cfg.borderSize, cfg.walkableHeight,
                                  *hf.layers))
        return false;

    // A tile with nothing walkable can yield no layers; the loop then adds nothing and the call
    // still succeeds.
    for (int i = 0; i < hf.layers->nlayers; ++i) {
        const rcHeightfieldLayer& layer = hf.layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour's second tile coordinate runs along the world's z axis.
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header keeps these cell counts in single bytes, so a layer must be no more than 255
        // cells on a side.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &dataSize)))
            return false;
        // On success the cache owns `data` and frees it with the tile; on failure it is still ours
        // to free.
        if (dtStatusFailed(cache.addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            return false;
        }
    }
    return true;
}

}  // namespace engine::navigation_detail
