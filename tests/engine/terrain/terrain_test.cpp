/*
 * Tests height lookups on a small sloped grid, first on TerrainData in 0 to 1 coordinates and then
 * through a Terrain component in world space. Slope builds the shared grid, where a sample's
 * height equals its x index, so the expected values depend on u alone.
 */
#include "engine/terrain/terrain.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/world.h"

namespace engine {
namespace terrain_test {

// A 3 × 3 grid over 10 × 10 m rising 1 m per 5 m along X: a plane of slope 0.2.
std::shared_ptr<TerrainData> Slope() {
    auto data = std::make_shared<TerrainData>();
    data->size = {10.0f, 0.0f, 10.0f};
    // Reset comes before the heights because SetHeight throws for a sample outside the grid.
    data->Reset(3);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) data->SetHeight(x, z, static_cast<float>(x));
    return data;
}

TEST(TerrainData, HeightsInterpolateBetweenSamplesAndClampOutside) {
    auto slope = Slope();
    TerrainData& data = *slope;
    struct Case {
        float u, v, height;
    };
    // Three samples make two cells, so u = 0.25 is halfway between samples 0 and 1 and reads 0.5.
    // Values outside 0 to 1 read the nearest edge.
    for (Case c : {Case{0, 0, 0}, Case{0.5f, 0.3f, 1}, Case{0.25f, 0.9f, 0.5f}, Case{1, 1, 2},
                   Case{-3, 0.5f, 0}, Case{7, 0.5f, 2}}) {
        EXPECT_FLOAT_EQ(data.GetInterpolatedHeight(c.u, c.v), c.height) << c.u << ", " << c.v;
    }
    EXPECT_FLOAT_EQ(data.GetHeight(-1, 99), 0.0f);
    EXPECT_FLOAT_EQ(data.GetHeight(99, 0), 2.0f);
}

TEST(TerrainData, NormalLeansAwayFromTheRise) {
    auto slope = Slope();
    TerrainData& data = *slope;
    // The ground rises 2 m over 10 m, so the unscaled normal is (-0.2, 1, 0).
    const glm::vec3 expected = glm::normalize(glm::vec3(-0.2f, 1.0f, 0.0f));
    for (float u : {0.0f, 0.3f, 1.0f}) {
        glm::vec3 n = data.GetInterpolatedNormal(u, 0.6f);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(n, expected, 1e-5f))) << u;
    }
    TerrainData flat;
    flat.Reset(4, 3.0f);
    EXPECT_EQ(flat.GetInterpolatedNormal(0.5f, 0.5f), glm::vec3(0, 1, 0));
}

TEST(TerrainData, GridThatDoesNotMatchItsHeightsReadsAsFlat) {
    TerrainData bad;
    bad.resolution = 100;  // as a damaged file could say
    bad.heights = {5.0f, 5.0f};
    EXPECT_FLOAT_EQ(bad.GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(bad.GetInterpolatedNormal(0.5f, 0.5f), glm::vec3(0, 1, 0));
    EXPECT_THROW(bad.SetHeight(0, 0, 1.0f), std::out_of_range);
    EXPECT_THROW(Slope()->SetHeight(3, 0, 1.0f), std::out_of_range);
}

TEST(Terrain, SamplesInWorldSpaceAndIsFoundAsTheActiveOne) {
    World world;
    world.MakeCurrent();
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
    Object& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({100.0f, 2.0f, -10.0f});
    Terrain& terrain = ground.AddComponent<Terrain>();
    terrain.terrainData = Slope();
    EXPECT_EQ(Terrain::activeTerrain(), &terrain);
    // 5 m from the object's origin is u = 0.5, height 1, plus the object's own y of 2. The query's
    // y of 50 plays no part.
    EXPECT_FLOAT_EQ(terrain.SampleHeight({105.0f, 50.0f, -5.0f}), 3.0f);
    // 2.5 m of 10 gives 0.25; z lies 110 m along and clamps to 1.
    EXPECT_EQ(terrain.Normalized({102.5f, 0.0f, 100.0f}), glm::vec2(0.25f, 1.0f));
    ground.SetActive(false);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

}  // namespace terrain_test
}  // namespace engine
