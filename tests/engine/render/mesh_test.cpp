/*
 * Checks the built-in meshes' shape and winding, the index check of hand-made mesh data, and how a
 * scene file's mesh name reaches a MeshRenderer. The geometry tests read vertices and indices
 * directly. The content test writes two small scenes into a temporary directory, points the
 * content root there, and loads the failing scene before the good one into the same World.
 */
#include "engine/render/mesh.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register_render_types.h"
#include "support/temp_dir.h"

namespace engine {
namespace mesh_test {

// Every triangle of the closed built-in meshes faces away from the centre (counter-
// clockwise seen from outside), and the open ones face their stated way.
TEST(BuiltInMeshes, TrianglesFaceOutwards) {
    struct Case {
        const char* name;
        glm::vec3 faces;  // zero: away from the centre
        glm::vec3 extents;
    };
    const Case cases[] = {
        {"box", {}, {0.5f, 0.5f, 0.5f}},          {"sphere", {}, {0.5f, 0.5f, 0.5f}},
        {"capsule", {}, {0.5f, 1.0f, 0.5f}},      {"cylinder", {}, {0.5f, 1.0f, 0.5f}},
        {"cone", {}, {0.5f, 0.5f, 0.5f}},         {"plane", {0, 1, 0}, {5.0f, 0.0f, 5.0f}},
        {"quad", {0, 0, -1}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        auto mesh = BuiltInMesh(c.name);
        ASSERT_TRUE(mesh) << c.name;
        ASSERT_GT(mesh->triangleCount(), 0u) << c.name;
        EXPECT_EQ(mesh->indices.size() % 3, 0u);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(mesh->boundsExtents()[axis], c.extents[axis], 1e-4f) << c.name;
        const glm::vec3 centre = mesh->boundsCenter();
        // Takes three indices at a time and crosses two edges; with counter-clockwise corners the
        // normal points out of the mesh. For a closed mesh it is compared with the line from the
        // mesh's centre to the triangle's middle, for an open one with the direction in the table.
        for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
            const glm::vec3 a = mesh->vertices[mesh->indices[t]].position;
            const glm::vec3 b = mesh->vertices[mesh->indices[t + 1]].position;
            const glm::vec3 d = mesh->vertices[mesh->indices[t + 2]].position;
            const glm::vec3 n = glm::cross(b - a, d - a);
            // A triangle without area has no normal, so its dot product would be about zero and
            // fail the strict check below.
            if (glm::length(n) < 1e-6f) continue;  // the empty triangles at a pole
            const glm::vec3 out =
                c.faces == glm::vec3(0.0f) ? (a + b + d) / 3.0f - centre : c.faces;
            ASSERT_GT(glm::dot(n, out), 0.0f) << c.name << " triangle " << t / 3;
        }
    }
    EXPECT_EQ(BuiltInMesh("teapot"), nullptr);
}

TEST(MeshData, MarkChangedRejectsIndicesPastTheVertices) {
    MeshData m;
    m.name = "broken";
    m.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Index 7 lies past the corners of a single triangle. The two indices after it complete a
    // second triangle, so the count stays a multiple of three and the range is what is wrong.
    m.indices.push_back(7);
    m.indices.push_back(0);
    m.indices.push_back(1);
    EXPECT_THROW(m.MarkChanged(), std::out_of_range);
}

// A scene naming a mesh that does not exist fails to load, naming file, object and field.
TEST(MeshRendererContent, AnUnknownMeshIsAContentError) {
    RegisterRenderTypes();
    const ::test::TempDir temp;
    const auto& root = temp.path();
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, closed at the end of the statement, so the file is fully written
    // before the scene is loaded.
    std::ofstream(root / "scenes" / "Bad.json")
        << R"({"objects": [{"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "rok"}]}]})";
    std::ofstream(root / "scenes" / "Good.json")
        << R"({"objects": [{"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": "#9aa3ad"}]}]})";
    // The content root is static and outlives this test's World, so the old value is kept to be
    // put back at the end.
    const std::string previous = Resources::ContentRoot();
    Resources::SetContentRoot(root.string());
    World world;
    try {
        SceneManager::LoadSceneNow(world, "scenes/Bad");
        // Reached only when the load throws nothing; without it such a load would pass unnoticed.
        ADD_FAILURE() << "the scene loaded";
    } catch (const ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find("Rock"), std::string::npos) << message;
        EXPECT_NE(message.find("mesh"), std::string::npos) << message;
        EXPECT_NE(message.find("rok"), std::string::npos) << message;
    }
    SceneManager::LoadSceneNow(world, "scenes/Good");
    auto* renderer = world.FindObjectOfType<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Compares the meshes themselves, not their contents: asking for "sphere" again must give the
    // one the scene received.
    EXPECT_EQ(renderer->mesh.mesh, BuiltInMesh("sphere"));
    EXPECT_EQ(renderer->color, Color::FromHex(0x9aa3ad));
    Resources::SetContentRoot(previous);
}

}  // namespace mesh_test
}  // namespace engine
