#pragma once
// Internal to the navigation facility: a bake kept as bytes, so that a level baked once
// (at build time, or on an earlier start) is read instead of baked again.
//
// What is kept is what the bake makes before any obstacle is carved: the tile cache's
// layers (which carving rebuilds tiles from) and the navigation mesh's tiles built from
// them, each in the order the bake added it, so that adding them again gives the same
// tiles at the same places and the same polygon references as the bake.
//
// A file is a header (a magic text, the format, the key, the counts, the size and a
// checksum of what follows), then every layer and every tile, each as its size and its
// bytes, padded to 8. The key names what the bake was built from: the settings and every
// triangle of the geometry, bit for bit. Everything read is checked before use: the
// header, the checksum, and in every layer and tile the sizes, counts and indices the
// library would otherwise trust.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"

namespace engine::navigation_detail {

struct TileGrid;

// Changes whenever the bake's code or the file's layout does: files of another format are
// baked anew.
constexpr std::uint32_t kBakedMeshFormat = 1;

// What a bake is built from, as one number: the format, the settings and the geometry.
std::uint64_t BakeKey(const NavMeshBuildSettings& settings, const NavMeshGeometry& geometry);
// FNV-1a, 64 bits: the keys of bakes and of the carves made on them.
struct Hash {
    std::uint64_t value = 14695981039346656037ull;
    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
};

// The file name for a key: 16 hex digits and ".navmesh".
std::string BakedMeshFileName(std::uint64_t key);

// Where a layer or a tile lies in the bytes of a bake.
struct BakedPiece {
    std::size_t offset = 0;
    std::size_t size = 0;
};
// A layer or a tile as the library holds it.
struct PieceView {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

class BakedMesh {
public:
    // The bytes of a bake, from its layers and tiles in the order the bake added them.
    static BakedMesh Make(std::uint64_t key, const std::vector<PieceView>& layers,
                          const std::vector<PieceView>& tiles);

    // Reads the bytes of a file for `key` on `grid`. Returns an empty string when they are
    // sound, else what is wrong with them (and the mesh is left empty).
    std::string Read(std::vector<unsigned char> bytes, std::uint64_t key, const TileGrid& grid,
                     int maxLayersPerTile);

    bool empty() const { return bytes_.empty(); }
    std::uint64_t key() const { return key_; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    // The layers and tiles, in the order they are to be added.
    const std::vector<BakedPiece>& layers() const { return layers_; }
    const std::vector<BakedPiece>& tiles() const { return tiles_; }
    unsigned char* data(const BakedPiece& piece) { return bytes_.data() + piece.offset; }

private:
    std::uint64_t key_ = 0;
    std::vector<unsigned char> bytes_;
    std::vector<BakedPiece> layers_, tiles_;
};

// The whole file, or an empty vector when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
// Writes the file whole or not at all (a temporary file renamed over it). Returns the error,
// empty when none.
std::string WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace engine::navigation_detail
