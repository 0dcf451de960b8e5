#include "engine/navigation/navigation_world.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <RecastAlloc.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/navigation/baked_mesh.h"
#include "engine/navigation/crowd.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/tile_builder.h"
#include "engine/physics/debug_lines.h"

namespace engine {
namespace {

using navigation_detail::Crowd;
using navigation_detail::PassThroughCompressor;
using navigation_detail::TileGrid;

// Recast and Detour allocate through these, so their allocations show in AllocationCount().
void* DetourAllocate(std::size_t size, dtAllocHint) {
    return ::operator new(size);
}
void* RecastAllocate(std::size_t size, rcAllocHint) {
    return ::operator new(size);
}
void LibraryFree(void* p) {
    ::operator delete(p);
}
void RouteNavigationAllocations() {
    static const bool routed = [] {
        dtAllocSetCustom(DetourAllocate, LibraryFree);
        rcAllocSetCustom(RecastAllocate, LibraryFree);
        return true;
    }();
    (void)routed;
}

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxAgents = 256;
constexpr float kMaxAgentRadius = 2.0f;  // [m] larger agents avoid as if they were this large
constexpr int kOptimizeFrames = 2;  // a new path is shortened in the frame it arrives and the next
// A standing agent looks this many radii around (enough to see others coming), and plans
// its velocity again once one is closer than kStandingClearRadii.
constexpr float kStandingQueryRadii = 6.0f;
constexpr float kStandingClearRadii = 4.0f;
constexpr float kCoincident = 0.01f;      // [m] agents closer than this stand on one another
constexpr float kCoincidentStep = 0.05f;  // [m] how far each steps aside
constexpr int kMaxLayersPerTile = 4;
constexpr int kMaxObstacles = 512;
constexpr int kTilesRebuiltPerFrame = 32;  // the rest of a large change waits a frame
// Bakes and carves kept in memory for the run (a bake is about 250 KB, a carve its tiles
// alone): enough for every level of a session.
constexpr std::size_t kKeptBakes = 8;
constexpr std::size_t kKeptCarves = 8;
constexpr float kArrivalEpsilon = 0.05f;  // [m] closer than this counts as arrived
constexpr float kSeamStep = 0.99f;        // of a step that went nowhere, tried again
const float kNearExtents[3] = {2.0f, 4.0f, 2.0f};

std::string ObjectPath(const Object& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        if (!Finite(glm::vec3(m[c])) || !std::isfinite(m[c][3])) return false;
    return true;
}

glm::vec3 ToGlm(const float* v) {
    return {v[0], v[1], v[2]};
}

// Turns the walkable area the layers carry into the ground area and its walk flag.
struct MeshProcess final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
            polyFlags[i] = kWalkFlag;
        }
    }
};

// The tile cache's scratch memory: a bump allocator that grows to the largest tile seen.
// Left uninitialised, so only the part a tile uses takes memory. While `refusing`, it gives
// nothing, so that the tile cache takes obstacles and marks their tiles done without
// building them (their tiles come from a carve made before).
struct LinearAllocator final : dtTileCacheAlloc {
    std::size_t capacity = std::size_t(1) << 19;
    std::unique_ptr<unsigned char[]> buffer{new unsigned char[capacity]};
    std::size_t top = 0, highWater = 0;
    bool refusing = false;
    void reset() override {
        if (highWater > capacity) {
            capacity = highWater + highWater / 2;
            buffer.reset(new unsigned char[capacity]);
        }
        top = 0;
        highWater = 0;
    }
    void* alloc(const size_t size) override {
        if (refusing) return nullptr;
        const std::size_t aligned = (size + 15) & ~std::size_t(15);
        highWater = std::max(highWater, top + aligned);
        if (top + aligned > capacity) return nullptr;  // the tile is retried larger
        void* p = buffer.get() + top;
        top += aligned;
        return p;
    }
    void free(void*) override {}
};

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, Deleter<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, Deleter<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using TileCachePtr = std::unique_ptr<dtTileCache, Deleter<dtTileCache, dtFreeTileCache>>;

unsigned NextPow2(unsigned v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while (v >>= 1) ++r;
    return r;
}

NavMeshBuildSettings Sanitized(NavMeshBuildSettings s) {
    auto positive = [](float v, float fallback) {
        return std::isfinite(v) && v > 0.0f ? v : fallback;
    };
    const NavMeshBuildSettings d;
    s.agentRadius = positive(s.agentRadius, d.agentRadius);
    s.agentHeight = positive(s.agentHeight, d.agentHeight);
    s.agentClimb = std::isfinite(s.agentClimb) ? std::max(0.0f, s.agentClimb) : d.agentClimb;
    s.agentSlope =
        std::isfinite(s.agentSlope) ? std::clamp(s.agentSlope, 0.0f, 89.0f) : d.agentSlope;
    s.cellSize = positive(s.cellSize, d.cellSize);
    s.cellHeight = positive(s.cellHeight, d.cellHeight);
    s.tileSize = std::clamp(s.tileSize, 16, 255);
    return s;
}

}  // namespace

struct NavigationWorld::Impl {
    World& world;
    NavMeshBuildSettings settings;
    PassThroughCompressor compressor;
    LinearAllocator allocator;
    MeshProcess meshProcess;
    NavMeshPtr navMesh;
    QueryPtr query;
    TileCachePtr tileCache;
    std::unique_ptr<Crowd> crowd;
    QueryPtr spareQuery;                // set up on the last mesh; `query` is set up on this one
    std::unique_ptr<Crowd> spareCrowd;  // the same for the crowd
    dtQueryFilter filter;
    TileGrid grid;
    int polygons = 0;
    bool cacheUpToDate = true;

    // Bakes kept: the last few, most recently used last (the tile cache reads the layers of
    // the one in use where they lie), and the folders of files.
    std::vector<navigation_detail::BakedMesh> kept;
    std::vector<std::string> readFrom;
    std::string keepIn;
    bool foldersSet = false;
    NavBakeOrigin lastOrigin = NavBakeOrigin::None;

    // Carves kept for the run, most recently used last: what a bake's tiles became when the
    // obstacles a level loaded with were carved into it. Each tile the tile cache rebuilt, in
    // the order it did, at its place (no bytes: the place was left empty).
    struct CarvedTile {
        int x = 0, y = 0, layer = 0;
        std::vector<unsigned char> data;
    };
    struct Carve {
        std::uint64_t key = 0;       // the bake and every piece of every obstacle carved
        std::uint64_t requests = 0;  // what was asked of the tile cache, batch by batch
        std::vector<CarvedTile> tiles;
    };
    std::vector<Carve> carves;
    bool carvesUsed = true;
    bool carveReused = false;
    // While a bake carves its obstacles: what is asked of the tile cache and, when the carve
    // is to be kept, each tile it rebuilds (seen as a change in a slot of the mesh).
    struct SlotSeen {
        unsigned salt = 0;
        const unsigned char* data = nullptr;
        int x = 0, y = 0, layer = 0;
    };
    struct Carving {
        bool on = false, recording = false, sound = true;
        navigation_detail::Hash requests;
        std::vector<CarvedTile> tiles;
        std::vector<SlotSeen> slots;
    } carving;

    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    std::vector<dtObstacleRef> removals;  // pieces to take out of the tile cache

    explicit Impl(World& w) : world(w) {
        agents.reserve(kMaxAgents);
        obstacles.reserve(128);
        removals.reserve(256);
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }

    void Clear() {
        for (NavMeshAgent* a : agents) a->crowdIndex_ = -1;
        for (NavMeshObstacle* o : obstacles) o->pieceCount_ = 0, o->refused_ = false;
        removals.clear();
        Retire();
        tileCache.reset();
        navMesh.reset();
        nearestKept.Forget();
        polygons = 0;
        cacheUpToDate = true;
    }

    // The query and the crowd are set up again on the next mesh, keeping their memory.
    void Retire() {
        if (query) spareQuery = std::move(query);
        if (crowd) spareCrowd = std::move(crowd);
    }

    // --- Bake ---------------------------------------------------------------------------------

    bool Build(const NavMeshBuildSettings& requested, const NavMeshGeometry& geometry) {
        Clear();
        lastOrigin = NavBakeOrigin::None;
        settings = Sanitized(requested);
        if (geometry.walkableCount() == 0) {
            Log::Warning("Navigation bake: no walkable geometry; the navigation mesh is empty");
            return false;
        }
        grid = navigation_detail::PlanTiles(settings, geometry);
        const std::uint64_t key = navigation_detail::BakeKey(settings, geometry);
        if (!SetUp()) return false;
        if (!AddKept(key)) {
            const auto start = std::chrono::steady_clock::now();
            for (int tz = 0; tz < grid.tilesZ; ++tz)
                for (int tx = 0; tx < grid.tilesX; ++tx)
                    if (!navigation_detail::BuildTileLayers(settings, geometry, grid, tx, tz,
                                                            compressor, *tileCache))
                        return Fail("Recast could not build a tile");
            for (int tz = 0; tz < grid.tilesZ; ++tz)
                for (int tx = 0; tx < grid.tilesX; ++tx)
                    tileCache->buildNavMeshTilesAt(tx, tz, navMesh.get());
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            Keep(key, ms);
        }
        crowd = spareCrowd ? std::move(spareCrowd) : std::make_unique<Crowd>();
        if (!crowd->Init(kMaxAgents, navMesh.get())) return Fail("the crowd could not be set up");
        // One set of sampling settings per quality (None never samples): the velocities
        // tried are 1 + divisions × rings, refined `depth` times.
        const dtObstacleAvoidanceParams base = crowd->avoidance(0);
        const struct {
            ObstacleAvoidanceQuality quality;
            unsigned char divisions, rings, depth;
        } sampling[] = {{ObstacleAvoidanceQuality::Low, 5, 1, 1},
                        {ObstacleAvoidanceQuality::Medium, 5, 2, 1},
                        {ObstacleAvoidanceQuality::High, 7, 2, 2}};
        for (const auto& q : sampling) {
            dtObstacleAvoidanceParams avoid = base;
            avoid.velBias = 0.5f;
            avoid.adaptiveDivs = q.divisions;
            avoid.adaptiveRings = q.rings;
            avoid.adaptiveDepth = q.depth;
            crowd->SetAvoidance(static_cast<int>(q.quality), avoid);
        }
        crowd->filter() = filter;

        // Obstacles already enabled are carved before the bake returns. When the same
        // obstacles were carved into this bake before, the tile cache takes them (each one's
        // tiles marked done, none built) and the tiles that carve made are put in the mesh as
        // the tile cache would have put them.
        carveReused = false;
        const std::uint64_t carveKey = CarveKey(key);
        auto reuse = std::find_if(carves.begin(), carves.end(),
                                  [&](const Carve& c) { return carvesUsed && c.key == carveKey; });
        carving = {};
        carving.on = true;
        carving.recording = reuse == carves.end();
        if (carving.recording) SeeSlots();
        allocator.refusing = !carving.recording;
        for (int i = 0; i < 10000 && ObstaclesPending(); ++i) UpdateObstacles(1 << 20);
        allocator.refusing = false;
        carving.on = false;
        if (!carving.recording) {
            std::rotate(reuse, reuse + 1, carves.end());
            if (carving.requests.value != carves.back().requests || !Replay(carves.back())) {
                carves.pop_back();
                Log::Warning(
                    "Navigation bake: the carve kept for the level's obstacles does not fit "
                    "them; they are carved anew");
                carvesUsed = false;
                const bool baked = Build(requested, geometry);
                carvesUsed = true;
                return baked;
            }
            carveReused = true;
            crowd->MeshChanged();
        } else if (carving.sound && !carving.tiles.empty() && !ObstaclesPending()) {
            if (carves.size() >= kKeptCarves) carves.erase(carves.begin());
            carves.push_back({carveKey, carving.requests.value, std::move(carving.tiles)});
        }
        carving = {};
        CountPolygons();
        for (NavMeshAgent* a : agents) Place(*a);
        if (polygons == 0) {
            Log::Warning(
                "Navigation bake: no walkable area is left after the agent radius; the "
                "navigation mesh is empty");
            return false;
        }
        return true;
    }

    // A tile cache, a navigation mesh and a query on the grid, all empty.
    bool SetUp() {
        Retire();
        tileCache.reset();
        navMesh.reset();
        dtTileCacheParams tc{};
        tc.orig[0] = grid.min.x;
        tc.orig[1] = grid.min.y;
        tc.orig[2] = grid.min.z;
        tc.cs = settings.cellSize;
        tc.ch = settings.cellHeight;
        tc.width = settings.tileSize;
        tc.height = settings.tileSize;
        tc.walkableHeight = settings.agentHeight;
        tc.walkableRadius = settings.agentRadius;
        tc.walkableClimb = settings.agentClimb;
        tc.maxSimplificationError = 1.3f;
        tc.maxTiles = grid.tilesX * grid.tilesZ * kMaxLayersPerTile;
        tc.maxObstacles = kMaxObstacles;
        tileCache.reset(dtAllocTileCache());
        if (!tileCache ||
            dtStatusFailed(tileCache->init(&tc, &allocator, &compressor, &meshProcess)))
            return Fail("the tile cache could not be set up");

        const unsigned maxTiles = NextPow2(static_cast<unsigned>(tc.maxTiles));
        const unsigned tileBits = std::min(Log2(maxTiles), 14u);
        dtNavMeshParams np{};
        dtVcopy(np.orig, tc.orig);
        np.tileWidth = grid.tileWidth;
        np.tileHeight = grid.tileWidth;
        np.maxTiles = static_cast<int>(1u << tileBits);
        np.maxPolys = static_cast<int>(1u << (22 - tileBits));
        navMesh.reset(dtAllocNavMesh());
        if (!navMesh || dtStatusFailed(navMesh->init(&np)))
            return Fail("the navigation mesh could not be set up");
        query = spareQuery ? std::move(spareQuery) : QueryPtr(dtAllocNavMeshQuery());
        if (!query || dtStatusFailed(query->init(navMesh.get(), 2048)))
            return Fail("the navigation query could not be set up");
        return true;
    }

    // --- Bakes kept -----------------------------------------------------------------------------

    // Adds the layers and tiles of a bake kept for `key`: the one in memory, else the first
    // sound file of the folders. False when there is none (a damaged one is said in the log).
    bool AddKept(std::uint64_t key) {
        const auto inMemory = std::find_if(kept.begin(), kept.end(),
                                           [&](const auto& bake) { return bake.key() == key; });
        if (inMemory != kept.end()) {
            std::rotate(inMemory, inMemory + 1, kept.end());  // its bytes stay where they are
            if (AddPieces(kept.back()).empty()) {
                lastOrigin = NavBakeOrigin::Reused;
                Log::Info("Navigation bake: the level's mesh is the one baked before");
                return true;
            }
            kept.pop_back();
            if (!SetUp()) return false;
        }
        std::vector<std::string> folders = readFrom;
        if (!keepIn.empty()) folders.push_back(keepIn);
        const std::string name = navigation_detail::BakedMeshFileName(key);
        for (const std::string& folder : folders) {
            const std::string path = folder + "/" + name;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            navigation_detail::BakedMesh candidate;
            std::string wrong = candidate.Read(navigation_detail::ReadFileBytes(path), key, grid,
                                               kMaxLayersPerTile);
            if (wrong.empty()) wrong = AddPieces(candidate);
            if (wrong.empty()) {
                KeepInMemory(
                    std::move(candidate));  // the tile cache reads the layers where they lie
                lastOrigin = NavBakeOrigin::Read;
                Log::Info("Navigation bake: read the level's mesh from " + path);
                return true;
            }
            if (!SetUp()) return false;  // before the candidate's bytes go
            Log::Warning("Navigation bake: " + path + " cannot be used (" + wrong +
                         "); the level is baked anew");
        }
        return false;
    }

    // Adds a kept bake's layers to the tile cache (read where they lie) and its tiles to the
    // navigation mesh (copies: the mesh links them up in place). Returns what went wrong.
    std::string AddPieces(navigation_detail::BakedMesh& mesh) {
        for (const navigation_detail::BakedPiece& layer : mesh.layers())
            if (dtStatusFailed(
                    tileCache->addTile(mesh.data(layer), static_cast<int>(layer.size), 0, nullptr)))
                return "two layers lie at one place";
        for (const navigation_detail::BakedPiece& tile : mesh.tiles()) {
            std::string wrong = AddTileCopy(mesh.data(tile), tile.size);
            if (!wrong.empty()) return wrong;
        }
        return {};
    }

    // Adds a copy of a tile's bytes to the navigation mesh (which links it up in place).
    std::string AddTileCopy(const unsigned char* data, std::size_t size) {
        auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!copy) return "out of memory";
        std::memcpy(copy, data, size);
        if (dtStatusFailed(
                navMesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            return "two tiles lie at one place";
        }
        return {};
    }

    void KeepInMemory(navigation_detail::BakedMesh bake) {
        if (kept.size() >= kKeptBakes) kept.erase(kept.begin());  // never the one in use
        kept.push_back(std::move(bake));
    }

    // Keeps a fresh bake (before any obstacle is carved) in memory and in the folder kept in.
    void Keep(std::uint64_t key, double ms) {
        lastOrigin = NavBakeOrigin::Baked;
        std::vector<navigation_detail::PieceView> layers, tiles;
        for (int i = 0; i < tileCache->getTileCount(); ++i) {
            const dtCompressedTile* t = tileCache->getTile(i);
            if (t->header) layers.push_back({t->data, static_cast<std::size_t>(t->dataSize)});
        }
        const dtNavMesh& mesh = *navMesh;
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* t = mesh.getTile(i);
            if (t && t->header) tiles.push_back({t->data, static_cast<std::size_t>(t->dataSize)});
        }
        KeepInMemory(navigation_detail::BakedMesh::Make(key, layers, tiles));
        char took[32];
        std::snprintf(took, sizeof took, "%.1f ms", ms);
        std::string line = std::string("Navigation bake: baked the level's mesh in ") + took;
        if (!keepIn.empty()) {
            const std::string path = keepIn + "/" + navigation_detail::BakedMeshFileName(key);
            const std::string error = navigation_detail::WriteFileBytes(path, kept.back().bytes());
            if (error.empty()) {
                line += ", kept in " + path;
            } else {
                Log::Warning("Navigation bake: the baked mesh cannot be kept: " + error);
            }
        }
        Log::Info(line);
    }

    // --- Carves kept -----------------------------------------------------------------------------

    struct Piece;  // of an obstacle, below

    static void AddPiece(navigation_detail::Hash& h, const Piece& p) {
        h.Add(p.cylinder);
        h.Add(p.center);
        h.Add(p.half);
        h.Add(p.yaw);
    }

    // The bake's key and every piece the obstacles waiting to be carved will be carved as.
    std::uint64_t CarveKey(std::uint64_t bakeKey) const {
        navigation_detail::Hash h;
        h.Add(bakeKey);
        std::array<Piece, NavMeshObstacle::kMaxPieces> pieces;
        for (const NavMeshObstacle* o : obstacles) {
            if (!WantsCarving(*o) || !FinitePlace(*o)) continue;
            const int n = Plan(*o, pieces, false);
            h.Add(n);
            for (int i = 0; i < n; ++i) AddPiece(h, pieces[static_cast<std::size_t>(i)]);
        }
        return h.value;
    }

    void SeeSlots() {
        const dtNavMesh& mesh = *navMesh;
        carving.slots.assign(static_cast<std::size_t>(mesh.getMaxTiles()), {});
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* t = mesh.getTile(i);
            SlotSeen& seen = carving.slots[static_cast<std::size_t>(i)];
            seen.salt = t->salt;
            if (!t->header) continue;
            seen = {t->salt, t->data, t->header->x, t->header->y, t->header->layer};
        }
    }

    // After one step of the tile cache: the tile it rebuilt, if any. A step that changed
    // more than one slot is not understood, and the carve is not kept.
    void NoteRebuilt() {
        const dtNavMesh& mesh = *navMesh;
        int changed = 0;
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* t = mesh.getTile(i);
            SlotSeen& seen = carving.slots[static_cast<std::size_t>(i)];
            const unsigned char* data = t->header ? t->data : nullptr;
            if (t->salt == seen.salt && data == seen.data) continue;
            ++changed;
            if (data) {
                seen = {t->salt, data, t->header->x, t->header->y, t->header->layer};
                carving.tiles.push_back({seen.x, seen.y, seen.layer,
                                         std::vector<unsigned char>(data, data + t->dataSize)});
            } else {
                carving.tiles.push_back({seen.x, seen.y, seen.layer, {}});
                seen.salt = t->salt;
                seen.data = nullptr;
            }
        }
        if (changed > 1) carving.sound = false;
    }

    // Puts a kept carve's tiles in the mesh as the tile cache put them: each place emptied,
    // then given its tile.
    bool Replay(const Carve& carve) {
        for (const CarvedTile& t : carve.tiles) {
            navMesh->removeTile(navMesh->getTileRefAt(t.x, t.y, t.layer), nullptr, nullptr);
            if (!t.data.empty() && !AddTileCopy(t.data.data(), t.data.size()).empty()) return false;
        }
        return true;
    }

    bool Fail(const char* what) {
        Log::Error(std::string("Navigation bake failed: ") + what);
        Clear();
        return false;
    }

    void CountPolygons() {
        polygons = 0;
        if (!navMesh) return;
        const dtNavMesh& mesh = *navMesh;
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* tile = mesh.getTile(i);
            if (tile && tile->header) polygons += tile->header->polyCount;
        }
    }

    // --- Queries --------------------------------------------------------------------------------

    bool Nearest(const glm::vec3& p, dtPolyRef& ref, glm::vec3& nearest,
                 const float* extents) const {
        if (!query || !Finite(p)) return false;
        float out[3];
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, out)) || !ref)
            return false;
        nearest = ToGlm(out);
        return true;
    }
    // Near the point first; failing that, a box around it that reaches the whole mesh.
    // The answers for the points asked for most lately are remembered until the mesh
    // changes: a squad chasing the player asks for the player's position once for every
    // member in a frame, and the bot asks every frame for the way to where it goes and to
    // the middle of every locked tile it could pay (off the mesh: the whole mesh searched).
    bool NearestAnywhere(const glm::vec3& p, dtPolyRef& ref, glm::vec3& nearest) const {
        if (const NearestQuery* known = nearestKept.Find(p)) {
            ref = known->ref;
            nearest = known->nearest;
            return true;
        }
        bool found = Nearest(p, ref, nearest, kNearExtents);
        if (!found && Finite(p)) {
            const glm::vec3 reach = glm::max(glm::abs(p - grid.min), glm::abs(p - grid.max));
            const float extents[3] = {reach.x + 1.0f, reach.y + 1.0f, reach.z + 1.0f};
            found = Nearest(p, ref, nearest, extents);
        }
        if (found) nearestKept.Add(p, ref, nearest);
        return found;
    }
    struct NearestQuery {
        glm::vec3 point{0.0f};
        dtPolyRef ref = 0;
        glm::vec3 nearest{0.0f};
        std::uint64_t used = 0;  // when last asked for; 0: empty
    };
    // The kKept answers asked for most lately; the one longest unasked makes room.
    struct NearestKept {
        static constexpr std::size_t kKept = 16;
        std::array<NearestQuery, kKept> queries{};
        std::uint64_t clock = 0;
        const NearestQuery* Find(const glm::vec3& p) {
            for (NearestQuery& q : queries)
                if (q.used && q.point == p) {
                    q.used = ++clock;
                    return &q;
                }
            return nullptr;
        }
        void Add(const glm::vec3& p, dtPolyRef ref, const glm::vec3& nearest) {
            NearestQuery* oldest = &queries[0];
            for (NearestQuery& q : queries)
                if (q.used < oldest->used) oldest = &q;
            *oldest = {p, ref, nearest, ++clock};
        }
        void Forget() {
            for (NearestQuery& q : queries) q.used = 0;
        }
    };
    mutable NearestKept nearestKept;

    // --- Obstacles ------------------------------------------------------------------------------

    static bool WantsCarving(const NavMeshObstacle& o) {
        return o.carving && o.isActiveAndEnabled() && !o.destroyPending() &&
               !o.object().destroyPending();
    }

    // Removals wait for the next batch of tile cache requests.
    void Uncarve(NavMeshObstacle& o) {
        if (tileCache)
            for (int i = 0; i < o.pieceCount_; ++i) removals.push_back(o.pieces_[i]);
        o.pieceCount_ = 0;
    }

    // Where the obstacle's pieces go: boxes turned by the object's yaw, or one cylinder.
    struct Piece {
        bool cylinder;
        glm::vec3 center, half;  // cylinder: base centre, (radius, height, -)
        float yaw;
    };
    int Plan(const NavMeshObstacle& o, std::array<Piece, NavMeshObstacle::kMaxPieces>& out,
             bool warn = true) const {
        const Transform& t = o.transform();
        const glm::mat4& m = t.localToWorldMatrix();
        const glm::vec3 scale = glm::abs(t.lossyScale());
        const glm::vec3 center = glm::vec3(m * glm::vec4(o.center, 1.0f));
        const glm::vec3 size = glm::abs(o.size) * scale;
        const float grow = settings.agentRadius;         // the tile cache does not grow obstacles
        const float below = 2.0f * settings.cellHeight;  // reaches the ground it stands on
        // A piece may cover at most 2 × 2 tiles, so it touches at most 8 layers.
        const float maxPiece = grid.tileWidth / 1.5f;
        if (o.shape == NavMeshObstacle::Shape::Cylinder &&
            std::max(size.x, size.z) + 2 * grow <= maxPiece) {
            out[0] = {true, center - glm::vec3(0, 0.5f * size.y + below, 0),
                      glm::vec3(0.5f * std::max(size.x, size.z) + grow, size.y + 2 * below, 0),
                      0.0f};
            return 1;
        }
        const glm::vec3 forward = t.TransformDirection({0, 0, 1});
        const float yaw = std::atan2(forward.x, forward.z);
        const glm::vec3 half(0.5f * size.x + grow, 0.5f * size.y + below, 0.5f * size.z + grow);
        int nx = std::max(1, static_cast<int>(std::ceil(2 * half.x / maxPiece)));
        int nz = std::max(1, static_cast<int>(std::ceil(2 * half.z / maxPiece)));
        if (nx * nz > NavMeshObstacle::kMaxPieces) {
            if (warn)
                Log::Warning("NavMeshObstacle on \"" + ObjectPath(o.object()) +
                             "\" is too large to carve exactly; its pieces may miss tiles");
            while (nx * nz > NavMeshObstacle::kMaxPieces) (nx > nz ? nx : nz) /= 2;
            nx = std::max(nx, 1);
            nz = std::max(nz, 1);
        }
        const glm::vec3 right(std::cos(yaw), 0, -std::sin(yaw));
        const glm::vec3 ahead(std::sin(yaw), 0, std::cos(yaw));
        const glm::vec3 pieceHalf(half.x / static_cast<float>(nx), half.y,
                                  half.z / static_cast<float>(nz));
        int n = 0;
        for (int ix = 0; ix < nx; ++ix)
            for (int iz = 0; iz < nz; ++iz) {
                const float ox = -half.x + pieceHalf.x * static_cast<float>(2 * ix + 1);
                const float oz = -half.z + pieceHalf.z * static_cast<float>(2 * iz + 1);
                out[n++] = {false, center + right * ox + ahead * oz, pieceHalf, yaw};
            }
        return n;
    }

    void Remember(NavMeshObstacle& o) {
        o.placedMatrix_ = o.transform().localToWorldMatrix();
        o.placedCenter_ = o.center;
        o.placedSize_ = o.size;
        o.placedShape_ = o.shape;
    }

    static bool Moved(const NavMeshObstacle& o) {
        return o.placedMatrix_ != o.transform().localToWorldMatrix() ||
               o.placedCenter_ != o.center || o.placedSize_ != o.size || o.placedShape_ != o.shape;
    }

    static bool FinitePlace(const NavMeshObstacle& o) {
        return Finite(o.transform().localToWorldMatrix()) && Finite(o.center) && Finite(o.size);
    }

    bool Refuse(NavMeshObstacle& o) {
        if (FinitePlace(o)) {
            o.refused_ = false;
            return false;
        }
        if (!o.refused_) {
            o.refused_ = true;
            Log::Error("NavMeshObstacle on \"" + ObjectPath(o.object()) +
                       "\" has a non-finite position or size; it is not carved until that is "
                       "fixed");
        }
        Remember(o);
        return true;
    }

    // Obstacle requests go to the tile cache in batches that fit its queues (64 requests, 64
    // tiles to rebuild), and only once the previous batch is built. A batch takes as many as
    // fit, so that a tile that many obstacles touch (a bake carving a whole level's locked
    // ground) is rebuilt once, not once for every few of them.
    static constexpr int kMaxRequests = 64, kMaxTilesRebuilt = 64;
    struct Batch {
        int requests = 0;
        int tileCount = 0;
        std::array<dtCompressedTileRef, kMaxTilesRebuilt> tiles{};
        // Takes `n` requests touching `touched` when they fit beside what it holds (or it
        // holds nothing yet).
        bool Take(int n, const dtCompressedTileRef* touched, int count) {
            std::array<dtCompressedTileRef, kMaxTilesRebuilt> more{};
            int added = 0;
            for (int i = 0; i < count; ++i) {
                const bool known = std::find(tiles.begin(), tiles.begin() + tileCount,
                                             touched[i]) != tiles.begin() + tileCount ||
                                   std::find(more.begin(), more.begin() + added, touched[i]) !=
                                       more.begin() + added;
                if (known) continue;
                if (tileCount + added == kMaxTilesRebuilt) return TakeAlone(n);
                more[static_cast<std::size_t>(added++)] = touched[i];
            }
            if (requests > 0 && requests + n > kMaxRequests) return false;
            std::copy_n(more.begin(), added, tiles.begin() + tileCount);
            tileCount += added;
            requests += n;
            return true;
        }
        bool TakeAlone(int n) {
            if (requests > 0) return false;
            requests = n;
            tileCount = kMaxTilesRebuilt;  // nothing else joins it
            return true;
        }
    };

    // The tiles a piece may touch: the tile cache's own bounds of it, and a margin.
    int PieceTiles(const Piece& p, dtCompressedTileRef* out, int max) {
        constexpr float kMargin = 0.05f;  // [m]
        glm::vec3 lo, hi;
        if (p.cylinder) {
            lo = p.center - glm::vec3(p.half.x, 0.0f, p.half.x);
            hi = p.center + glm::vec3(p.half.x, p.half.y, p.half.x);
        } else {
            const float r = 1.41f * std::max(p.half.x, p.half.z);
            lo = p.center - glm::vec3(r, p.half.y, r);
            hi = p.center + glm::vec3(r, p.half.y, r);
        }
        lo -= glm::vec3(kMargin);
        hi += glm::vec3(kMargin);
        int n = 0;
        tileCache->queryTiles(&lo.x, &hi.x, out, &n, max);
        return n;
    }

    void UpdateObstacles(int tileBudget) {
        if (!tileCache) return;
        if (cacheUpToDate) {
            Batch batch;
            while (!removals.empty()) {
                const dtTileCacheObstacle* ob = tileCache->getObstacleByRef(removals.back());
                if (ob && !batch.Take(1, ob->touched, ob->ntouched)) break;
                tileCache->removeObstacle(removals.back());
                removals.pop_back();
            }
            std::array<Piece, NavMeshObstacle::kMaxPieces> pieces;
            std::array<dtCompressedTileRef, kMaxTilesRebuilt> touched;
            for (NavMeshObstacle* o : obstacles) {
                const bool wants = WantsCarving(*o);
                const bool placed = o->pieceCount_ > 0 || o->refused_;
                if (placed && (!wants || Moved(*o))) {
                    Uncarve(*o);
                    o->refused_ = false;
                }
                if (!wants || o->pieceCount_ > 0 || o->refused_) continue;
                if (Refuse(*o)) continue;
                const int n = Plan(*o, pieces);
                int count = 0;
                for (int i = 0; i < n && count < kMaxTilesRebuilt; ++i)
                    count +=
                        PieceTiles(pieces[i], touched.data() + count, kMaxTilesRebuilt - count);
                const bool taken = count < kMaxTilesRebuilt ? batch.Take(n, touched.data(), count)
                                                            : batch.TakeAlone(n);
                if (!taken) continue;  // the next batch
                for (int i = 0; i < n; ++i) {
                    const Piece& p = pieces[i];
                    dtObstacleRef ref = 0;
                    const dtStatus st =
                        p.cylinder ? tileCache->addObstacle(&p.center.x, p.half.x, p.half.y, &ref)
                                   : tileCache->addBoxObstacle(&p.center.x, &p.half.x, p.yaw, &ref);
                    if (dtStatusSucceed(st)) o->pieces_[o->pieceCount_++] = ref;
                    if (carving.on) AddPiece(carving.requests, p);
                }
                Remember(*o);
            }
            if (batch.requests == 0) return;
            cacheUpToDate = false;
        }
        bool done = false;
        nearestKept.Forget();  // tiles are rebuilt: their polygons change
        for (int i = 0; i < tileBudget && !done; ++i) {
            tileCache->update(0.0f, navMesh.get(), &done);
            if (carving.on) {
                carving.requests.Add(i);
                if (carving.recording) NoteRebuilt();
            }
        }
        if (crowd) crowd->MeshChanged();
        cacheUpToDate = done;
        CountPolygons();
    }

    bool ObstaclesPending() const {
        if (!tileCache) return false;
        if (!cacheUpToDate || !removals.empty()) return true;
        for (const NavMeshObstacle* o : obstacles) {
            const bool wants = WantsCarving(*o);
            const bool placed = o->pieceCount_ > 0 || o->refused_;
            if (wants != placed || (placed && Moved(*o))) return true;
        }
        return false;
    }

    // --- Agents
    // -----------------------------------------------------------------------------------

    // An agent standing without a path and with nobody near plans no velocity. One that
    // others come close to plans again, so that it steps aside instead of being run over.
    bool Standing(const NavMeshAgent& a) const {
        if (a.hasPath_ || glm::dot(a.velocity_, a.velocity_) >= 1e-4f || a.crowdIndex_ < 0)
            return false;
        const dtCrowdAgent& ag = *crowd->agent(a.crowdIndex_);
        const float clear = ag.params.radius * kStandingClearRadii;
        return ag.nneis == 0 || ag.neis[0].dist > clear * clear;
    }

    dtCrowdAgentParams Params(NavMeshAgent& a) {
        dtCrowdAgentParams p{};
        const ObstacleAvoidanceQuality quality =
            std::clamp(a.obstacleAvoidanceType, ObstacleAvoidanceQuality::None,
                       ObstacleAvoidanceQuality::High);
        const bool standing = Standing(a);
        p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.01f);
        p.maxSpeed = std::max(a.speed, 0.0f);
        // How far around it looks for others and walls, in radii, by quality (None, Low,
        // Medium, High): a follower in its squad needs its nearest neighbours only.
        constexpr float kQueryRadii[] = {4.0f, 8.0f, 12.0f, 16.0f};
        p.collisionQueryRange =
            p.radius * (standing ? kStandingQueryRadii : kQueryRadii[static_cast<int>(quality)]);
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        if (a.optimizeFrames_ > 0) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
        if (quality != ObstacleAvoidanceQuality::None && !standing)
            p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType =
            static_cast<unsigned char>(std::max(quality, ObstacleAvoidanceQuality::Low));
        p.queryFilterType = 0;
        a.paramsSpeed_ = a.speed;
        a.paramsAcceleration_ = a.acceleration;
        a.paramsRadius_ = a.radius;
        a.paramsHeight_ = a.height;
        a.paramsQuality_ = a.obstacleAvoidanceType;
        a.paramsStanding_ = standing;
        return p;
    }

    // Tells the crowd what changed since it was last told: the agent's fields, whether it
    // stands, whether a new path is to be shortened.
    void UpdateParams(NavMeshAgent& a) {
        const bool optimizing =
            crowd->agent(a.crowdIndex_)->params.updateFlags & DT_CROWD_OPTIMIZE_VIS;
        if (a.speed != a.paramsSpeed_ || a.acceleration != a.paramsAcceleration_ ||
            a.radius != a.paramsRadius_ || a.height != a.paramsHeight_ ||
            a.obstacleAvoidanceType != a.paramsQuality_ || Standing(a) != a.paramsStanding_ ||
            (a.optimizeFrames_ > 0) != optimizing) {
            const dtCrowdAgentParams params = Params(a);
            crowd->SetParams(a.crowdIndex_, params);
        }
    }

    static bool Live(const NavMeshAgent& a) {
        return a.isActiveAndEnabled() && !a.destroyPending() && !a.object().destroyPending();
    }

    // Puts the agent into the crowd at the mesh point nearest its object.
    void Place(NavMeshAgent& a) {
        if (a.crowdIndex_ >= 0 && crowd) crowd->RemoveAgent(a.crowdIndex_);
        a.crowdIndex_ = -1;
        a.hasPath_ = a.pathPending_ = false;
        a.velocity_ = glm::vec3(0.0f);
        a.remaining_ = 0.0f;
        if (!crowd || !Live(a)) return;
        const glm::vec3 p = a.transform().position();
        if (!Finite(p)) {
            if (!a.refused_) {
                a.refused_ = true;
                Log::Error("NavMeshAgent on \"" + ObjectPath(a.object()) +
                           "\" has a non-finite position; it stays off the navigation mesh "
                           "until that is fixed");
            }
            return;
        }
        a.refused_ = false;
        dtPolyRef ref;
        glm::vec3 nearest;
        if (!NearestAnywhere(p, ref, nearest)) return;
        const dtCrowdAgentParams params = Params(a);
        a.crowdIndex_ = crowd->AddAgent(&nearest.x, params);
        if (a.crowdIndex_ < 0) {
            Log::Warning("NavMeshAgent on \"" + ObjectPath(a.object()) +
                         "\" does not fit into the crowd; it stands still");
            return;
        }
        Write(a, nearest);
    }

    void Write(NavMeshAgent& a, const glm::vec3& p) {
        Transform& t = a.transform();
        t.SetPosition(p);
        // Read back what the transform now holds. Without a parent that is `p` itself, save
        // that the world matrix adds zeros to it (a -0 comes back +0), so add them here
        // instead of building the matrix only to read its last column.
        a.written_ = t.parent() ? t.position() : p + glm::vec3(0.0f);
    }

    bool Request(NavMeshAgent& a, const glm::vec3& target) {
        if (a.crowdIndex_ < 0 || !crowd) return false;
        if (!Finite(target)) {
            Log::Error("NavMeshAgent on \"" + ObjectPath(a.object()) +
                       "\" was given a non-finite destination");
            return false;
        }
        dtPolyRef ref = 0;
        glm::vec3 nearest;
        dtCrowdAgent* ag = crowd->editableAgent(a.crowdIndex_);
        // A target that moves a little (a chased player, a place in the squad) mostly stays
        // on the polygon its path ends on.
        const bool onLastPolygon =
            crowd->NearestOnPolygon(a.crowdIndex_, ag->targetRef, &target.x, &nearest.x);
        if (onLastPolygon)
            ref = ag->targetRef;
        else if (!NearestAnywhere(target, ref, nearest))
            return false;
        const bool following = a.hasPath_ && !a.stopped_ &&
                               ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                               glm::length(nearest - a.destination_) < 1.0f;
        const glm::vec3 previous = a.destination_;
        a.destination_ = nearest;
        a.hasPath_ = true;
        if (a.stopped_) return true;
        if (following) {
            // A target that moves a little (a chased player) slides the path's end along
            // instead of planning again from scratch.
            if (onLastPolygon && ref == ag->corridor.getLastPoly())
                crowd->MoveTargetOnLastPolygon(a.crowdIndex_, &nearest.x);
            else
                ag->corridor.moveTargetPosition(&nearest.x, query.get(), &filter);
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            // The slid path follows the target's trail: once the end has moved a radius it
            // is shortened again.
            a.targetMoved_ += glm::length(nearest - previous);
            if (a.targetMoved_ > a.radius) {
                a.targetMoved_ = 0.0f;
                a.optimizeFrames_ = std::max(a.optimizeFrames_, 1);
            }
            return true;
        }
        a.pathPending_ = true;
        a.optimizeFrames_ = kOptimizeFrames;
        a.targetMoved_ = 0.0f;
        return crowd->RequestMoveTarget(a.crowdIndex_, ref, &nearest.x);
    }

    float Remaining(const NavMeshAgent& a, const dtCrowdAgent& ag) const {
        const glm::vec3 pos = ToGlm(ag.npos);
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || ag.ncorners == 0)
            return glm::length(a.destination_ - pos);
        float sum = 0.0f;
        glm::vec3 from = pos;
        for (int i = 0; i < ag.ncorners; ++i) {
            const glm::vec3 c = ToGlm(&ag.cornerVerts[i * 3]);
            sum += glm::length(c - from);
            from = c;
        }
        if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
            sum += glm::length(ToGlm(ag.targetPos) - from);
        return sum;
    }

    void Turn(NavMeshAgent& a, const glm::vec3& velocity, float dt) {
        const glm::vec2 flat(velocity.x, velocity.z);
        if (glm::length(flat) < 0.1f) return;
        Transform& t = a.transform();
        const glm::vec3 f = t.forward();
        const float current = std::atan2(f.x, f.z);
        const float wanted = std::atan2(flat.x, flat.y);
        float delta = std::remainder(wanted - current, 2.0f * static_cast<float>(M_PI));
        const float step = glm::radians(std::max(a.angularSpeed, 0.0f)) * dt;
        delta = std::clamp(delta, -step, step);
        t.SetRotation(glm::angleAxis(current + delta, glm::vec3(0, 1, 0)));
    }

    // Agents that stand exactly on one another (pushed into one corner by walls, say) are
    // never pushed apart by the crowd, which needs a direction to push in: each steps a few
    // centimetres its own way, and from there the crowd keeps them apart as usual.
    void SeparateCoincident() {
        for (const NavMeshAgent* a : agents) {
            if (a->crowdIndex_ < 0) continue;
            dtCrowdAgent* ag = crowd->editableAgent(a->crowdIndex_);
            if (ag->state != DT_CROWDAGENT_STATE_WALKING || ag->nneis == 0 ||
                ag->neis[0].dist > kCoincident * kCoincident)
                continue;
            const float angle = 2.39996f * static_cast<float>(a->crowdIndex_);  // golden angle
            const glm::vec3 step(std::cos(angle) * kCoincidentStep, 0.0f,
                                 std::sin(angle) * kCoincidentStep);
            const glm::vec3 target = ToGlm(ag->npos) + step;
            crowd->MoveAlongSurface(a->crowdIndex_, &target.x);
        }
    }

    void Frame(float dt) {
        UpdateObstacles(kTilesRebuiltPerFrame);
        if (!crowd) return;
        for (NavMeshAgent* a : agents) {
            if (a->crowdIndex_ < 0) {
                if (!a->refused_ || Finite(a->transform().position())) Place(*a);
                continue;
            }
            const glm::vec3 p = a->transform().position();
            if (glm::length(p - a->written_) > 1e-4f) {
                // Something else moved the object: the agent goes there.
                const bool had = a->hasPath_;
                const glm::vec3 target = a->destination_;
                Place(*a);
                if (had) Request(*a, target);
                continue;
            }
            UpdateParams(*a);
        }
        crowd->Update(dt);
        SeparateCoincident();
        for (NavMeshAgent* a : agents) {
            if (a->crowdIndex_ < 0) continue;
            const dtCrowdAgent& ag = *crowd->agent(a->crowdIndex_);
            a->velocity_ = ToGlm(ag.vel);
            // The path is shortened until it has arrived and once more with it.
            if (a->optimizeFrames_ > 0 && ag.targetState == DT_CROWDAGENT_TARGET_VALID)
                a->optimizeFrames_--;
            const glm::vec3 p = ToGlm(ag.npos);
            if (p != a->written_) Write(*a, p);
            if (a->updateRotation) Turn(*a, a->velocity_, dt);
            if (!a->hasPath_) {
                a->remaining_ = 0.0f;
                continue;
            }
            a->pathPending_ = ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                              ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                              ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
            a->remaining_ = Remaining(*a, ag);
            // Arrived, or as close as it gets: the crowd keeps agents a radius away from the
            // mesh's edges, so a destination on an edge is reached within a radius.
            const bool there = a->remaining_ <= std::max(a->stoppingDistance, kArrivalEpsilon);
            const bool asCloseAsItGets =
                a->remaining_ <= a->radius + kArrivalEpsilon && glm::length(a->velocity_) < 0.1f;
            if (!a->pathPending_ && !a->stopped_ && (there || asCloseAsItGets)) {
                // The crowd lets it slow down to a stand.
                crowd->ResetMoveTarget(a->crowdIndex_);
                a->hasPath_ = false;
            }
        }
    }
};

// --- NavigationWorld -----------------------------------------------------------------------------

NavigationWorld::NavigationWorld(World& world) {
    RouteNavigationAllocations();
    impl_ = std::make_unique<Impl>(world);
}

NavigationWorld::~NavigationWorld() {
    for (NavMeshAgent* a : impl_->agents) a->navigation_ = nullptr, a->crowdIndex_ = -1;
    for (NavMeshObstacle* o : impl_->obstacles) o->navigation_ = nullptr, o->pieceCount_ = 0;
}

bool NavigationWorld::Bake(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry) {
    return impl_->Build(settings, geometry);
}

void NavigationWorld::SetBakeFolders(std::vector<std::string> readFrom, std::string keepIn) {
    impl_->readFrom = std::move(readFrom);
    impl_->keepIn = std::move(keepIn);
    impl_->foldersSet = true;
}

bool NavigationWorld::bakeFoldersSet() const {
    return impl_->foldersSet;
}

NavBakeOrigin NavigationWorld::lastBakeOrigin() const {
    return impl_->lastOrigin;
}

bool NavigationWorld::lastCarveReused() const {
    return impl_->carveReused;
}

bool NavigationWorld::hasMesh() const {
    return impl_->polygons > 0;
}
int NavigationWorld::polygonCount() const {
    return impl_->polygons;
}
const NavMeshBuildSettings& NavigationWorld::bakedSettings() const {
    return impl_->settings;
}
bool NavigationWorld::upToDate() const {
    return !impl_->ObstaclesPending();
}

NavPathStatus NavigationWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                             std::vector<glm::vec3>& corners) const {
    corners.clear();
    dtPolyRef startRef, endRef;
    glm::vec3 start, end;
    if (!impl_->NearestAnywhere(from, startRef, start)) return NavPathStatus::Invalid;
    if (!impl_->NearestAnywhere(to, endRef, end)) return NavPathStatus::Invalid;
    constexpr int kMaxPath = 256;
    dtPolyRef path[kMaxPath];
    int count = 0;
    const dtStatus st = impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter,
                                               path, &count, kMaxPath);
    if (dtStatusFailed(st) || count == 0) return NavPathStatus::Invalid;
    glm::vec3 last = end;
    if (path[count - 1] != endRef) {
        // Partial: the path ends at the point of its last polygon nearest the destination.
        impl_->query->closestPointOnPoly(path[count - 1], &end.x, &last.x, nullptr);
    }
    float straight[kMaxPath * 3];
    int n = 0;
    impl_->query->findStraightPath(&start.x, &last.x, path, count, straight, nullptr, nullptr, &n,
                                   kMaxPath);
    for (int i = 0; i < n; ++i) corners.push_back(ToGlm(&straight[i * 3]));
    return path[count - 1] == endRef ? NavPathStatus::Complete : NavPathStatus::Partial;
}

std::optional<glm::vec3> NavigationWorld::SamplePosition(const glm::vec3& position,
                                                         float maxDistance) const {
    if (!(maxDistance >= 0.0f)) return std::nullopt;
    const float e = std::min(maxDistance, 1000.0f);
    const float extents[3] = {e, e, e};
    dtPolyRef ref;
    glm::vec3 nearest;
    if (!impl_->Nearest(position, ref, nearest, extents)) return std::nullopt;
    if (glm::length(nearest - position) > maxDistance) return std::nullopt;
    return nearest;
}

void NavigationWorld::DrawDebug(DebugLines& lines) const {
    if (!impl_->navMesh) return;
    const Color border{0.1f, 0.2f, 0.6f, 1.0f}, inner{0.5f, 0.7f, 1.0f, 1.0f};
    const dtNavMesh& mesh = *impl_->navMesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                const float* a = &tile->verts[poly.verts[j] * 3];
                const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                lines.AddLine(ToGlm(a), ToGlm(b), poly.neis[j] == 0 ? border : inner);
            }
        }
    }
}

void NavigationWorld::AfterUpdate(World& world) {
    impl_->Frame(static_cast<float>(world.clock().deltaTime));
}

void NavigationWorld::SceneUnloaded(World&) {
    impl_->Clear();
}

void NavigationWorld::Add(NavMeshAgent& agent) {
    agent.navigation_ = this;
    impl_->agents.push_back(&agent);
    impl_->Place(agent);
}

void NavigationWorld::Remove(NavMeshAgent& agent) {
    auto& list = impl_->agents;
    list.erase(std::remove(list.begin(), list.end(), &agent), list.end());
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->RemoveAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.hasPath_ = agent.pathPending_ = false;
    agent.velocity_ = glm::vec3(0.0f);
    agent.navigation_ = nullptr;
}

void NavigationWorld::Add(NavMeshObstacle& obstacle) {
    obstacle.navigation_ = this;
    obstacle.pieceCount_ = 0;
    obstacle.refused_ = false;
    impl_->obstacles.push_back(&obstacle);
}

void NavigationWorld::Remove(NavMeshObstacle& obstacle) {
    impl_->Uncarve(obstacle);
    auto& list = impl_->obstacles;
    list.erase(std::remove(list.begin(), list.end(), &obstacle), list.end());
    obstacle.navigation_ = nullptr;
}

bool NavigationWorld::SetDestination(NavMeshAgent& agent, const glm::vec3& target) {
    return impl_->Request(agent, target);
}

void NavigationWorld::ResetPath(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->ResetMoveTarget(agent.crowdIndex_);
    agent.hasPath_ = agent.pathPending_ = false;
    agent.remaining_ = 0.0f;
}

void NavigationWorld::Move(NavMeshAgent& agent, const glm::vec3& offset) {
    if (agent.crowdIndex_ < 0 || !impl_->crowd || !Finite(offset)) return;
    dtCrowdAgent* ag = impl_->crowd->editableAgent(agent.crowdIndex_);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    const glm::vec3 from = ToGlm(ag->npos);
    glm::vec3 target = from + offset;
    impl_->crowd->MoveAlongSurface(agent.crowdIndex_, &target.x);
    if (ag->npos[0] == from.x && ag->npos[2] == from.z && (offset.x != 0.0f || offset.z != 0.0f)) {
        // A step that ends exactly on the seam between two tiles lands in neither polygon
        // and goes nowhere, every time it is taken again from there; a step a hair shorter
        // lands in the near tile. (Against a wall it goes nowhere either way.)
        target = from + offset * kSeamStep;
        impl_->crowd->MoveAlongSurface(agent.crowdIndex_, &target.x);
    }
    glm::vec3 rounded;
    if (impl_->crowd->RoundCorner(agent.crowdIndex_, &from.x, &target.x, agent.cornerRadius,
                                  &rounded.x)) {
        target = rounded;
        impl_->crowd->MoveAlongSurface(agent.crowdIndex_, &target.x);
    }
    impl_->crowd->NoteStep(agent.crowdIndex_, &target.x, agent.givesWay);
    // The crowd gathers the walls around it afresh once it is a quarter of its query range
    // away from where it last did.
    impl_->Write(agent, ToGlm(ag->npos));
}

bool NavigationWorld::Warp(NavMeshAgent& agent, const glm::vec3& position) {
    if (!impl_->crowd || !Finite(position)) return false;
    dtPolyRef ref;
    glm::vec3 nearest;
    if (!impl_->NearestAnywhere(position, ref, nearest)) return false;
    const bool had = agent.hasPath_;
    const glm::vec3 target = agent.destination_;
    agent.transform().SetPosition(nearest);
    impl_->Place(agent);
    if (had) impl_->Request(agent, target);
    return agent.crowdIndex_ >= 0;
}

void NavigationWorld::SetStopped(NavMeshAgent& agent, bool stopped) {
    if (agent.stopped_ == stopped) return;
    agent.stopped_ = stopped;
    if (agent.crowdIndex_ < 0 || !impl_->crowd) return;
    if (stopped) {
        const float zero[3] = {0, 0, 0};
        impl_->crowd->RequestMoveVelocity(agent.crowdIndex_, zero);
    } else if (agent.hasPath_) {
        agent.hasPath_ = false;
        impl_->Request(agent, agent.destination_);
    } else {
        impl_->crowd->ResetMoveTarget(agent.crowdIndex_);
    }
}

}  // namespace engine
