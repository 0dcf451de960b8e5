/*
 * Packs the tile cache layers and navigation mesh tiles of a bake into one block of bytes, and
 * checks such a block before handing out its pieces. BakeKey hashes settings and geometry; the key
 * gives the file its name and is also stored in the header. Make lays out the header, the layers,
 * then the tiles, and Read walks the same order, reporting a reason and leaving the mesh empty
 * unless everything passes. The piece checks matter because Detour follows stored counts and
 * indices without testing them. The two file functions move bytes without judging them.
 */
#include "engine/navigation/baked_mesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "engine/navigation/tile_builder.h"

namespace engine::navigation_detail {
namespace {

// Eight characters without a terminator, so it is copied and compared by size, not as a string.
constexpr char kMagic[8] = {'h', 'a', 'm', 'l', 'e', 't', 'N', 'M'};

// Copied to and from the block as raw memory, so field order and widths are the format itself: 8 +
// 4 * 4 + 3 * 8 = 48 bytes.
struct FileHeader {
    char magic[8];
    std::uint32_t format;
    std::uint32_t layerCount;
    std::uint32_t tileCount;
    std::uint32_t reserved;
    std::uint64_t key;
    std::uint64_t payloadSize;  // [bytes] after this header
    std::uint64_t checksum;     // of the payload
};
// 48 is a multiple of 8, so the first piece header starts at an 8-byte offset, and the padding of
// each piece keeps the next one there.
static_assert(sizeof(FileHeader) == 48);

// Each layer and tile: its size, then its bytes, padded to 8.
struct PieceHeader {
    std::uint32_t size;
    std::uint32_t reserved;
};
static_assert(sizeof(PieceHeader) == 8);

// Rounds up to a multiple of 8: 13 gives 20 with the low three bits cleared, 16; 16 stays 16 and 0
// stays 0.
constexpr std::size_t Padded(std::size_t size) {
    return (size + 7) & ~std::size_t(7);
}

// Eight bytes a step: each step is one-to-one in the value so far, so any one word
// changed changes the sum.
std::uint64_t Checksum(const unsigned char* data, std::size_t size) {
    std::uint64_t h = 14695981039346656037ull;
    std::size_t i = 0;
    // 20 bytes make two steps here, and the loop below takes the last four one by one.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        h = (h ^ word) * 1099511628211ull;
        // Multiplying carries a change only towards higher bits; the shift brings it back down to
        // the low ones.
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

bool Finite3(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool FiniteAll(const float* v, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The tile's z is what Detour's headers call y. Layers count from 0, so with room for 4 per tile,
// 0 to 3 pass.
bool OnGrid(int x, int z, int layer, const TileGrid& grid, int maxLayersPerTile) {
    return x >= 0 && x < grid.tilesX && z >= 0 && z < grid.tilesZ && layer >= 0 &&
           layer < maxLayersPerTile;
}

// A tile cache layer as the bake stores it: uncompressed heights, areas and connections.
std::string CheckLayer(const unsigned char* data, std::size_t size, const TileGrid& grid,
                       int maxLayersPerTile) {
    const std::size_t headerSize =
        static_cast<std::size_t>(dtAlign4(sizeof(dtTileCacheLayerHeader)));
    // Must come before the cast, as the header is read in place.
    if (size < headerSize) return "a layer is cut short";
    const auto& h = *reinterpret_cast<const dtTileCacheLayerHeader*>(data);
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION)
        return "a layer is of another version of the navigation library";
    if (!OnGrid(h.tx, h.ty, h.tlayer, grid, maxLayersPerTile))
        return "a layer lies outside the level's tiles";
    const int w = h.width, hgt = h.height;
    if (w == 0 || hgt == 0 || h.minx > h.maxx || h.maxx >= w || h.miny > h.maxy || h.maxy >= hgt ||
        h.hmin > h.hmax || !Finite3(h.bmin) || !Finite3(h.bmax))
        return "a layer's bounds are wrong";
    const std::size_t cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(hgt);
    // One byte per cell in each of three planes: a 48 by 48 grid has 2304 cells and so 6912 bytes
    // after the header. The exact match keeps the reads of the connections below inside the piece.
    if (size != headerSize + cells * 3) return "a layer's size does not match its grid";
    // A connection to a neighbour cell outside the grid would be followed out of it.
    const unsigned char* cons = data + headerSize + cells * 2;
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            // The low four bits are the directions: 1 is x - 1, 2 is y + 1, 4 is x + 1, 8 is y -
            // 1. In a grid 4 wide, bit 4 at x = 3 would lead to x = 4 and is refused.
            const unsigned char c = cons[x + y * w] & 0xf;
            if (((c & 1) && x == 0) || ((c & 2) && y == hgt - 1) || ((c & 4) && x == w - 1) ||
                ((c & 8) && y == 0))
                return "a layer's cell connects out of its grid";
        }
    return {};
}

// A navigation mesh tile: every count against the size, every index against its count.
std::string CheckTile(const unsigned char* data, std::size_t size, const TileGrid& grid,
                      int maxLayersPerTile) {
    const auto align = [](std::size_t s) { return (s + 3) & ~std::size_t(3); };
    if (size < align(sizeof(dtMeshHeader))) return "a tile is cut short";
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "a tile is of another version of the navigation library";
    if (!OnGrid(h.x, h.y, h.layer, grid, maxLayersPerTile))
        return "a tile lies outside the level's tiles";
    // The cap keeps the size sums below from overflowing: even 1 << 20 vertices take only 12 MiB.
    constexpr int kMaxCount = 1 << 20;
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount,
                      h.detailVertCount, h.detailTriCount, h.bvNodeCount})
        if (count < 0 || count > kMaxCount) return "a tile's counts are wrong";
    // Detail meshes are looked up by polygon index, so there must be one for each polygon.
    // Off-mesh connections are refused, which is why the layout below has no section for them and
    // only ground polygons pass.
    if (h.polyCount == 0 || h.maxLinkCount == 0 || h.offMeshConCount != 0 ||
        h.detailMeshCount != h.polyCount || !Finite3(h.bmin) || !Finite3(h.bmax))
        return "a tile's counts are wrong";
    const auto n = [](int v) { return static_cast<std::size_t>(v); };
    // The sections follow in the order Detour expects in a tile, each starting on a multiple of 4
    // where the one before ends.
    const std::size_t vertsAt = align(sizeof(dtMeshHeader));
    const std::size_t polysAt = vertsAt + align(sizeof(float) * 3 * n(h.vertCount));
    const std::size_t linksAt = polysAt + align(sizeof(dtPoly) * n(h.polyCount));
    const std::size_t detailMeshesAt = linksAt + align(sizeof(dtLink) * n(h.maxLinkCount));
    const std::size_t detailVertsAt = detailMeshesAt + align(sizeof(dtPolyDetail) * n(h.polyCount));
    const std::size_t detailTrisAt =
        detailVertsAt + align(sizeof(float) * 3 * n(h.detailVertCount));
    const std::size_t bvAt = detailTrisAt + align(4 * n(h.detailTriCount));
    const std::size_t end = bvAt + align(sizeof(dtBVNode) * n(h.bvNodeCount));
    // Until this holds, the offsets may point past the piece; the pointers below rely on it.
    if (size != end) return "a tile's size does not match its counts";

    const auto* verts = reinterpret_cast<const float*>(data + vertsAt);
    const auto* polys = reinterpret_cast<const dtPoly*>(data + polysAt);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + detailMeshesAt);
    const auto* detailVerts = reinterpret_cast<const float*>(data + detailVertsAt);
    const unsigned char* tris = data + detailTrisAt;
    const auto* bv = reinterpret_cast<const dtBVNode*>(data + bvAt);
    if (!FiniteAll(verts, n(h.vertCount) * 3) || !FiniteAll(detailVerts, n(h.detailVertCount) * 3))
        return "a tile has a point that is not a number";
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        // Tested before the corners are read, since a polygon's arrays have room for
        // DT_VERTS_PER_POLYGON entries.
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON ||
            p.getType() != DT_POLYTYPE_GROUND)
            return "a tile's polygon is wrong";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "a tile's polygon has a corner out of range";
            // Neighbours are stored plus one, with 0 for none: 5 means polygon 4 and needs at
            // least 5 polygons. With DT_EXT_LINK set the edge lies on the tile's border and the
            // rest is no polygon index.
            const unsigned short nei = p.neis[j];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount)
                return "a tile's polygon has a neighbour out of range";
        }
        const dtPolyDetail& d = details[i];
        // Widened before adding, so that a huge base cannot wrap round to a small sum on 64-bit
        // builds.
        if (std::size_t(d.vertBase) + d.vertCount > n(h.detailVertCount) ||
            std::size_t(d.triBase) + d.triCount > n(h.detailTriCount))
            return "a tile's detail mesh is out of range";
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = &tris[(d.triBase + t) * 4];
            // Values below the polygon's vertCount name its own corners, the following ones its
            // detail vertices: 4 corners and 2 detail vertices allow 0 to 5. The fourth byte of a
            // triangle is not a corner.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount)
                    return "a tile's detail triangle has a corner out of range";
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int index = bv[i].i;
        // A leaf holds a polygon index; a negative value tells how many nodes to skip. At node 3,
        // -4 leads to node 7, so at least 7 nodes are needed; landing exactly on the count ends
        // the walk.
        if (index >= 0 ? index >= h.polyCount : i - index > h.bvNodeCount)
            return "a tile's bounding tree is out of range";
    }
    return {};
}

}  // namespace

// The format is hashed too, so raising it changes the key and with it the file name. Anything new
// that alters the bake's result must be added here, or a stale file would still match.
std::uint64_t BakeKey(const NavMeshBuildSettings& s, const NavMeshGeometry& geometry) {
    Hash h;
    h.Add(kBakedMeshFormat);
    h.Add(s.agentRadius);
    h.Add(s.agentHeight);
    h.Add(s.agentClimb);
    h.Add(s.agentSlope);
    h.Add(s.cellSize);
    h.Add(s.cellHeight);
    h.Add(s.tileSize);
    // The size goes in ahead of the values, so that where one list ends and the next begins is
    // part of the hash.
    h.Add(geometry.vertices().size());
    h.Add(geometry.vertices().data(), geometry.vertices().size() * sizeof(float));
    h.Add(geometry.triangles().size());
    h.Add(geometry.triangles().data(), geometry.triangles().size() * sizeof(int));
    for (const bool walkable : geometry.walkable()) h.Add(static_cast<unsigned char>(walkable));
    return h.value;
}

// Sixteen digits with leading zeros: key 255 gives 00000000000000ff.navmesh, 24 characters and the
// terminator.
std::string BakedMeshFileName(std::uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return name;
}

BakedMesh BakedMesh::Make(std::uint64_t key, const std::vector<PieceView>& layers,
                          const std::vector<PieceView>& tiles) {
    BakedMesh mesh;
    mesh.key_ = key;
    std::size_t payload = 0;
    for (const auto* list : {&layers, &tiles})
        for (const PieceView& piece : *list) payload += sizeof(PieceHeader) + Padded(piece.size);
    // Filling with zeros fixes the padding bytes, which the checksum covers; the same pieces then
    // give the same block.
    mesh.bytes_.assign(sizeof(FileHeader) + payload, 0);
    std::size_t at = sizeof(FileHeader);
    for (const auto& [list, out] : {std::pair{&layers, &mesh.layers_}, {&tiles, &mesh.tiles_}}) {
        for (const PieceView& piece : *list) {
            const PieceHeader ph{static_cast<std::uint32_t>(piece.size), 0};
            std::memcpy(mesh.bytes_.data() + at, &ph, sizeof ph);
            at += sizeof ph;
            std::memcpy(mesh.bytes_.data() + at, piece.data, piece.size);
            // Pieces are kept as offsets of their data, past the piece header, so they hold when
            // the block's storage moves.
            out->push_back({at, piece.size});
            at += Padded(piece.size);
        }
    }
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.format = kBakedMeshFormat;
    header.layerCount = static_cast<std::uint32_t>(layers.size());
    header.tileCount = static_cast<std::uint32_t>(tiles.size());
    header.key = key;
    header.payloadSize = payload;
    // Taken once all pieces are in place. It leaves out the header, which contains it.
    header.checksum = Checksum(mesh.bytes_.data() + sizeof(FileHeader), payload);
    std::memcpy(mesh.bytes_.data(), &header, sizeof header);
    return mesh;
}

std::string BakedMesh::Read(std::vector<unsigned char> bytes, std::uint64_t key,
                            const TileGrid& grid, int maxLayersPerTile) {
    *this = BakedMesh{};
    if (bytes.size() < sizeof(FileHeader)) return "it is cut short";
    FileHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // Magic and format come first: the other fields mean something only in a known format.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return "it is no baked mesh";
    if (header.format != kBakedMeshFormat)
        return "it is of format " + std::to_string(header.format) + ", not " +
               std::to_string(kBakedMeshFormat);
    if (header.key != key) return "it was baked from other geometry or settings";
    if (header.payloadSize != bytes.size() - sizeof(FileHeader)) return "it is cut short";
    if (Checksum(bytes.data() + sizeof(FileHeader), bytes.size() - sizeof(FileHeader)) !=
        header.checksum)
        return "its checksum does not match";
    // A grid of 4 by 3 tiles with 2 layers each has room for 24 of either kind.
    const std::size_t most = static_cast<std::size_t>(grid.tilesX) *
                             static_cast<std::size_t>(grid.tilesZ) *
                             static_cast<std::size_t>(maxLayersPerTile);
    if (header.layerCount > most || header.tileCount > most)
        return "it holds more layers than the level has room for";
    std::vector<BakedPiece> layers, tiles;
    std::size_t at = sizeof(FileHeader);
    for (auto [count, out] : {std::pair{header.layerCount, &layers}, {header.tileCount, &tiles}}) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // The offset never passes the end, so the subtraction cannot wrap; adding to it
            // instead could overflow on a bad size.
            if (bytes.size() - at < sizeof(PieceHeader)) return "it is cut short";
            PieceHeader ph;
            std::memcpy(&ph, bytes.data() + at, sizeof ph);
            at += sizeof ph;
            if (bytes.size() - at < Padded(ph.size)) return "it is cut short";
            const unsigned char* data = bytes.data() + at;
            std::string wrong = out == &layers ? CheckLayer(data, ph.size, grid, maxLayersPerTile)
                                               : CheckTile(data, ph.size, grid, maxLayersPerTile);
            if (!wrong.empty()) return wrong;
            out->push_back({at, ph.size});
            at += Padded(ph.size);
        }
    }
    // Bytes left over mean that the counts and the payload disagree.
    if (at != bytes.size()) return "it holds more than its layers and tiles";
    // The members are set only here, so an early return leaves the empty mesh assigned at the top.
    key_ = key;
    bytes_ = std::move(bytes);
    layers_ = std::move(layers);
    tiles_ = std::move(tiles);
    return {};
}

// A missing, empty or unreadable file all give an empty vector, which Read reports as cut short.
std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<std::size_t>(size));
            // A short read drops everything rather than pass on a part.
            if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(f);
    return bytes;
}

// Writes beside the target and renames at the end, so a failed write leaves an earlier file at the
// path as it was. Returns an empty string on success.
std::string WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    if (ec) return "cannot make " + target.parent_path().string() + ": " + ec.message();
    const fs::path temporary = target.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail only when they are written out, so the state is tested after the
        // flush.
        out.flush();
        if (!out) {
            // Closed first, because Windows does not remove an open file; the inner scope closes
            // it before the rename for the same reason.
            out.close();
            fs::remove(temporary, ec);
            return "cannot write " + temporary.string();
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        // A separate code keeps the rename's error for the message.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "cannot write " + path + ": " + ec.message();
    }
    return {};
}

}  // namespace engine::navigation_detail
