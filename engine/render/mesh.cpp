/*
 * Builds the primitive meshes and keeps a mesh's bounds and version in step with its geometry.
 * Round shapes are described as a profile running from bottom to top, which AddLathe sweeps around
 * Y while AddDisc closes the flat ends; box, plane and quad place their corners directly. Each
 * maker hands its result to Finish, so a returned mesh has checked indices, bounds and a nonzero
 * version. BuiltInMesh makes a primitive with default sizes on first request and returns that same
 * object from then on.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Shared by all meshes, so no two calls of MarkChanged get the same number. It starts at 1, which
// leaves 0 for a mesh that was never marked.
std::atomic<std::uint64_t> nextVersion{1};

std::uint32_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv, Color{}});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Splits the quad along a-c. The corners must go around the edge in order, counter-clockwise seen
// from the side that is to face outwards.
void AddQuadIndices(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                    std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution around Y: a profile of (radius, y, normal radius, normal y).
struct ProfilePoint {
    // The normal need not have unit length, as AddLathe normalizes it, but it must not be zero.
    float radius, y, nr, ny;
};

// Needs at least two profile points, since v divides by their count less one, ordered by rising y:
// a falling profile would turn the faces inwards.
void AddLathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // The first column is repeated at the end, in the same place but with u = 1 instead of 0;
    // sharing it would squeeze the whole texture backwards into the last segment.
    const int columns = segments + 1;
    for (std::size_t r = 0; r < profile.size(); ++r) {
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / segments;
            const float cs = std::cos(a), sn = std::sin(a);
            const ProfilePoint& p = profile[r];
            AddVertex(m, {p.radius * cs, p.y, p.radius * sn},
                      glm::normalize(glm::vec3(p.nr * cs, p.ny, p.nr * sn)),
                      {static_cast<float>(s) / segments,
                       static_cast<float>(r) / static_cast<float>(profile.size() - 1)});
        }
    }
    for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            // a and b lie on row r, d and c above them on row r + 1. With 16 segments there are 17
            // columns, so for base 0, r = 1, s = 2: a = 19, b = 20, c = 37, d = 36. Where a row
            // has radius 0 (a pole or an apex), one of the two triangles has no area.
            const std::uint32_t a = base + static_cast<std::uint32_t>(r * columns + s);
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + static_cast<std::uint32_t>(columns) + 1;
            const std::uint32_t d = a + static_cast<std::uint32_t>(columns);
            // Outward facing, counter-clockwise seen from outside.
            m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
        }
    }
}

// The disc gets its own vertices even where a lathe already has a rim there, because its normal is
// vertical and the edge must stay sharp.
void AddDisc(MeshData& m, float radius, float y, bool up, int segments) {
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const std::uint32_t centre = AddVertex(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / segments;
        AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        // Rim vertices follow the centre directly, and the last one repeats the first, so a + 1
        // needs no wrapping. The angle runs from +X to +Z, which is clockwise seen from above;
        // hence the swapped order for a disc facing up.
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
        if (up)
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}

// The name is set first because MarkChanged puts it in its error message. For a built-in it must
// equal the name in BuiltInMesh's table, since the MeshRef codec writes it to content and looks it
// up again on reading.
std::shared_ptr<MeshData> Finish(std::shared_ptr<MeshData> m, const char* name) {
    m->name = name;
    m->MarkChanged();
    return m;
}

}  // namespace

// The indices are checked before anything is stored, so when this throws, the bounds and version
// are still the old ones.
void MeshData::MarkChanged() {
    for (std::uint32_t i : indices)
        if (i >= vertices.size())
            throw std::out_of_range("mesh \"" + name + "\": index " + std::to_string(i) +
                                    " is past its " + std::to_string(vertices.size()) +
                                    " vertices");
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = glm::vec3(0.0f);
    } else {
        // Starts from a real vertex, not from zero, so that a mesh spanning y = 2..3 does not get
        // bounds of 0..3.
        boundsMin_ = boundsMax_ = vertices.front().position;
        for (const MeshVertex& v : vertices) {
            boundsMin_ = glm::min(boundsMin_, v.position);
            boundsMax_ = glm::max(boundsMax_, v.position);
        }
    }
    version_ = nextVersion++;
}

// Leaves bounds and version alone: call MarkChanged once after the last triangle. The three
// vertices are not shared with neighbours, which is what keeps the normal flat.
void MeshData::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const Color& color) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no normal of its own; it gets +Y instead of a division by zero.
    n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, n, {0.0f, 0.0f}, color});
    vertices.push_back({b, n, {1.0f, 0.0f}, color});
    vertices.push_back({c, n, {0.0f, 1.0f}, color});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

std::shared_ptr<MeshData> MakeBoxMesh(const glm::vec3& size) {
    auto m = std::make_shared<MeshData>();
    const glm::vec3 h = size * 0.5f;
    // Each face: normal, and two axes u, v with u x v = normal.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const glm::vec3 n = f[0], u = f[1], v = f[2];
        // The products work per component. For size (2, 4, 6), h is (1, 2, 3), and the +X face has
        // c = (1, 0, 0), du = (0, 0, -3), dv = (0, 2, 0), so a = (1, -2, 3). Four vertices per
        // face, 24 in all, let each corner carry three different normals.
        const glm::vec3 c = n * h;
        const glm::vec3 du = u * h, dv = v * h;
        const std::uint32_t a = AddVertex(*m, c - du - dv, n, {0, 1});
        const std::uint32_t b = AddVertex(*m, c + du - dv, n, {1, 1});
        const std::uint32_t cc = AddVertex(*m, c + du + dv, n, {1, 0});
        const std::uint32_t d = AddVertex(*m, c - du + dv, n, {0, 0});
        // u x v = -n for these tables half the time: pick the winding facing outwards.
        if (glm::dot(glm::cross(u, v), n) > 0.0f)
            AddQuadIndices(*m, a, b, cc, d);
        else
            AddQuadIndices(*m, a, d, cc, b);
    }
    return Finish(m, "box");
}

std::shared_ptr<MeshData> MakeSphereMesh(float radius, int segments, int rings) {
    auto m = std::make_shared<MeshData>();
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // Running from the bottom pole to the top one gives the rising profile AddLathe needs. The
        // default 10 rings make 11 rows of 17 vertices.
        const float phi = glm::pi<float>() * static_cast<float>(r) / rings;  // 0 at the bottom
        const float nr = std::sin(phi), ny = -std::cos(phi);
        profile.push_back({radius * nr, radius * ny, nr, ny});
    }
    AddLathe(*m, profile, segments);
    return Finish(m, "sphere");
}

std::shared_ptr<MeshData> MakeCapsuleMesh(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<MeshData>();
    // Half the length of the straight part. With radius 0.5 and height 2 it is 0.5, and the caps
    // reach y = -1 and 1. A height below the diameter gives 0, thus a sphere of that radius.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {  // bottom cap
        const float phi = glm::half_pi<float>() * static_cast<float>(r) / rings;
        profile.push_back({radius * std::sin(phi), -half - radius * std::cos(phi), std::sin(phi),
                           -std::cos(phi)});
    }
    // The first point here and the last of the bottom cap both have the full radius and a
    // horizontal normal, so the lathe's band between them is the straight side.
    for (int r = 0; r <= rings; ++r) {  // top cap
        const float phi = glm::half_pi<float>() * static_cast<float>(r) / rings;
        profile.push_back(
            {radius * std::cos(phi), half + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    AddLathe(*m, profile, segments);
    return Finish(m, "capsule");
}

std::shared_ptr<MeshData> MakeCylinderMesh(float radius, float height, int segments) {
    auto m = std::make_shared<MeshData>();
    const float h = height * 0.5f;
    AddLathe(*m, {{radius, -h, 1.0f, 0.0f}, {radius, h, 1.0f, 0.0f}}, segments);
    AddDisc(*m, radius, h, true, segments);
    AddDisc(*m, radius, -h, false, segments);
    return Finish(m, "cylinder");
}

std::shared_ptr<MeshData> MakeConeMesh(float radius, float height, int segments) {
    auto m = std::make_shared<MeshData>();
    const float slant = std::sqrt(radius * radius + height * height);
    // The side runs along (-radius, height), so (height, radius) is perpendicular to it. Radius
    // 0.5 and height 1 give a normal of about (0.894, 0.447). The apex is repeated for each
    // column, with that column's normal. Radius and height must not both be 0.
    const float nr = height / slant, ny = radius / slant;
    AddLathe(*m, {{radius, 0.0f, nr, ny}, {0.0f, height, nr, ny}}, segments);
    AddDisc(*m, radius, 0.0f, false, segments);
    return Finish(m, "cone");
}

std::shared_ptr<MeshData> MakePlaneMesh(float size) {
    auto m = std::make_shared<MeshData>();
    const float h = size * 0.5f;
    const glm::vec3 n(0, 1, 0);
    const std::uint32_t a = AddVertex(*m, {-h, 0, -h}, n, {0, 1});
    const std::uint32_t b = AddVertex(*m, {h, 0, -h}, n, {1, 1});
    const std::uint32_t c = AddVertex(*m, {h, 0, h}, n, {1, 0});
    const std::uint32_t d = AddVertex(*m, {-h, 0, h}, n, {0, 0});
    // a, b, c, d goes clockwise seen from above, so the corners are passed in reverse to face +Y.
    AddQuadIndices(*m, a, d, c, b);
    return Finish(m, "plane");
}

std::shared_ptr<MeshData> MakeQuadMesh(float size) {
    auto m = std::make_shared<MeshData>();
    const float h = size * 0.5f;
    // Facing -Z, the quad also needs its corners reversed.
    const glm::vec3 n(0, 0, -1);
    const std::uint32_t a = AddVertex(*m, {-h, -h, 0}, n, {0, 1});
    const std::uint32_t b = AddVertex(*m, {h, -h, 0}, n, {1, 1});
    const std::uint32_t c = AddVertex(*m, {h, h, 0}, n, {1, 0});
    const std::uint32_t d = AddVertex(*m, {-h, h, 0}, n, {0, 0});
    AddQuadIndices(*m, a, d, c, b);
    return Finish(m, "quad");
}

// Names must match exactly, case included. Since a name yields the same pointer each time, two
// MeshRefs to one built-in compare equal.
std::shared_ptr<const MeshData> BuiltInMesh(std::string_view name) {
    struct Entry {
        const char* name;
        std::shared_ptr<const MeshData> (*make)();
    };
    static const Entry entries[] = {
        {"box", [] { return std::shared_ptr<const MeshData>(MakeBoxMesh()); }},
        {"sphere", [] { return std::shared_ptr<const MeshData>(MakeSphereMesh()); }},
        {"capsule", [] { return std::shared_ptr<const MeshData>(MakeCapsuleMesh()); }},
        {"cylinder", [] { return std::shared_ptr<const MeshData>(MakeCylinderMesh()); }},
        {"cone", [] { return std::shared_ptr<const MeshData>(MakeConeMesh()); }},
        {"plane", [] { return std::shared_ptr<const MeshData>(MakePlaneMesh()); }},
        {"quad", [] { return std::shared_ptr<const MeshData>(MakeQuadMesh()); }},
    };
    // Runs parallel to entries, one slot per name, and holds its meshes until the program ends.
    static std::shared_ptr<const MeshData> made[std::size(entries)];
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        if (name != entries[i].name) continue;
        if (!made[i]) made[i] = entries[i].make();
        return made[i];
    }
    return nullptr;
}

// Keep in step with the table in BuiltInMesh; nothing ties the two together.
const char* BuiltInMeshNames() {
    return "box, sphere, capsule, cylinder, cone, plane, quad";
}

}  // namespace engine
