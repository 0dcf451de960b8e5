// Bakes kept between starts: a level baked once is read instead of baked, walks exactly as a
// fresh bake does, and a damaged or mismatched file is baked anew.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/navigation/baked_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "navigation_level.h"
#include "support/platform.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace engine {
namespace baked_mesh_test {

namespace fs = std::filesystem;
// A fixed frame length gives two levels the same time steps, without which their walks could not
// be compared exactly.
constexpr double kFrame = 1.0 / 60.0;

// A 40 × 60 m level with a wall across it, a gate (an obstacle) in the wall's gap, a
// solid block and a crowd of agents; its bake kept in the folders given.
struct Level {
    World world;
    NavMeshSurface* surface = nullptr;
    NavMeshObstacle* gate = nullptr;
    NavMeshSourceTag* block = nullptr;
    // These pointers refer to components that belong to the world above, so they hold only as long
    // as the level does.
    std::vector<NavMeshAgent*> agents;

    // Builds the level but does not bake it, so a test can still move the block, add obstacles or
    // change the surface's settings before it calls Bake. A bake is looked for in keepIn as well
    // as in readFrom: the test of damaged files passes only keepIn and still expects its file to
    // be read and refused.
    explicit Level(std::vector<std::string> readFrom, std::string keepIn = {}) {
        world.facility<NavigationWorld>().SetBakeFolders(std::move(readFrom), std::move(keepIn));
        Source("Ground", {0, 0, 0}, {40, 0, 60}, true, NavMeshSourceTag::Shape::Plane);
        // The walls are 18 m wide and centred at x -11 and 11, so they cover -20 to -2 and 2 to
        // 20. The 4 m between them is exactly the gate's width.
        Source("WallLeft", {-11, 1, 0}, {18, 2, 1}, false);
        Source("WallRight", {11, 1, 0}, {18, 2, 1}, false);
        block = &Source("Block", {8, 1, 15}, {3, 2, 3}, false);
        Object& g = world.CreateObject("Gate");
        g.transform().SetPosition({0, 1, 0});
        gate = &g.AddComponent<NavMeshObstacle>();
        gate->size = {4, 2, 1};
        surface = &world.CreateObject("Surface").AddComponent<NavMeshSurface>();
        for (int i = 0; i < 12; ++i) {
            Object& o = world.CreateObject("Agent");
            // Two rows of six face each other across the wall, at z -20 and 20, with x from -6 to
            // 4. Agent 7, for example, stands at x -6 + 1 * 2 = -4 in the far row.
            o.transform().SetPosition(
                {-6.0f + static_cast<float>(i % 6) * 2.0f, 0, i < 6 ? -20.0f : 20.0f});
            auto& a = o.AddComponent<NavMeshAgent>();
            a.radius = 0.4f;
            agents.push_back(&a);
        }
    }
    NavMeshSourceTag& Source(const char* name, glm::vec3 p, glm::vec3 size, bool walkable,
                             NavMeshSourceTag::Shape shape = NavMeshSourceTag::Shape::Box) {
        return navigation_level::AddSource(world, name, p, size, walkable, shape);
    }
    NavigationWorld& navigation() { return world.facility<NavigationWorld>(); }

    // What a player would see of the mesh: paths across it with the gate shut and open,
    // and where a crowd crossing it through the gate stands after a few seconds.
    struct Walk {
        // Six entries: the three paths with the gate as the test left it, then the same three with
        // it open.
        std::vector<std::vector<glm::vec3>> paths;
        std::vector<glm::vec3> positions;
    };
    // Play changes the level: the gate stays disabled and the agents end up elsewhere. Two walks
    // can be compared only if both levels were in the same state before, so each level is played
    // once.
    Walk Play() {
        Walk walk;
        auto paths = [&] {
            // The first two paths have to cross the wall. The straight line of the third runs into
            // the block, entering its near side at about x 7.5, z 13.5, so the path depends on how
            // the block was baked.
            for (const auto& [from, to] : {std::pair{glm::vec3(-15, 0, -25), glm::vec3(15, 0, 25)},
                                           {glm::vec3(0, 0, -20), glm::vec3(0, 0, 20)},
                                           {glm::vec3(5, 0, 10), glm::vec3(12, 0, 20)}}) {
                std::vector<glm::vec3> corners;
                // The result is not looked at; whatever corners come back, also with the gate
                // shut, are part of what must match.
                navigation().CalculatePath(from, to, corners);
                walk.paths.push_back(corners);
            }
        };
        paths();
        gate->SetEnabled(false);
        for (int f = 0; f < 3; ++f) world.Frame(kFrame);  // the gap opens
        paths();
        // The rows are sent past each other, from z -20 to 22 and from 20 to -22, so both crowds
        // need the one gap. Their x runs from -4 to 2: agent 5 goes to x -4 + 1 * 2 = -2.
        for (std::size_t i = 0; i < agents.size(); ++i)
            agents[i]->SetDestination(
                {-4.0f + static_cast<float>(i % 4) * 2.0f, 0, i < 6 ? 22.0f : -22.0f});
        // 240 frames are 4 s of walking.
        for (int f = 0; f < 240; ++f) world.Frame(kFrame);
        for (NavMeshAgent* a : agents) walk.positions.push_back(a->transform().position());
        return walk;
    }
};

// Compares the floats exactly on purpose: a tolerance would let a slightly different mesh pass.
// The sizes are asserted first because the loops index both lists by the length of a. A failed
// ASSERT leaves only this function, and the calling test goes on.
void ExpectSameWalk(const Level::Walk& a, const Level::Walk& b) {
    ASSERT_EQ(a.paths.size(), b.paths.size());
    for (std::size_t i = 0; i < a.paths.size(); ++i) {
        ASSERT_EQ(a.paths[i].size(), b.paths[i].size()) << "path " << i;
        for (std::size_t j = 0; j < a.paths[i].size(); ++j) {
            EXPECT_EQ(a.paths[i][j].x, b.paths[i][j].x) << "path " << i << " corner " << j;
            EXPECT_EQ(a.paths[i][j].y, b.paths[i][j].y) << "path " << i << " corner " << j;
            EXPECT_EQ(a.paths[i][j].z, b.paths[i][j].z) << "path " << i << " corner " << j;
        }
    }
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        EXPECT_EQ(a.positions[i].x, b.positions[i].x) << "agent " << i;
        EXPECT_EQ(a.positions[i].y, b.positions[i].y) << "agent " << i;
        EXPECT_EQ(a.positions[i].z, b.positions[i].z) << "agent " << i;
    }
}

// With the error code, a folder that does not exist gives an empty list instead of an exception.
// The order of the entries is unspecified, so callers count them, or pick one only when it is
// alone or can be told from the others.
std::vector<fs::path> BakedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".navmesh") files.push_back(e.path());
    return files;
}

std::vector<unsigned char> Bytes(const fs::path& file) {
    return navigation_detail::ReadFileBytes(file.string());
}
void WriteBytes(const fs::path& file, const std::vector<unsigned char>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before anyone reads it. Truncating matters when the new bytes are fewer than the old.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A file's pieces, to be put together again with a sound checksum.
struct Parsed {
    std::uint64_t key = 0;
    std::vector<std::vector<unsigned char>> layers, tiles;
};
// Reads the layout straight from its offsets: two counts at byte 12, the key at 24 and the pieces
// from 48 on, first the layers, then the tiles. Nothing is checked against the length of b, so it
// must be a whole, sound file.
Parsed Parse(const std::vector<unsigned char>& b) {
    Parsed p;
    std::uint32_t counts[2];
    std::memcpy(counts, b.data() + 12, sizeof counts);  // layers, tiles
    std::memcpy(&p.key, b.data() + 24, sizeof p.key);
    std::size_t at = 48;
    for (int list = 0; list < 2; ++list)
        for (std::uint32_t i = 0; i < counts[list]; ++i) {
            std::uint32_t size;
            std::memcpy(&size, b.data() + at, sizeof size);
            // Each piece has 8 bytes before its data, and the size is in the first 4 of them.
            at += 8;
            (list == 0 ? p.layers : p.tiles).emplace_back(b.begin() + at, b.begin() + at + size);
            // Pieces are padded to a multiple of 8: one of 13 bytes moves on by (13 + 7) & ~7 =
            // 16.
            at += (size + 7) & ~7u;
        }
    return p;
}
// Turns a change of the pieces into a damage function for the cases below. The file is taken
// apart, changed and made again under its old key, so header, sizes and checksum all agree and
// only a check of the pieces themselves can refuse it.
std::function<std::vector<unsigned char>(std::vector<unsigned char>)> Remade(
    std::function<void(Parsed&)> change) {
    return [change](std::vector<unsigned char> bytes) {
        Parsed p = Parse(bytes);
        change(p);
        // The views only point into p, so they are taken after the change, which may move or
        // resize the pieces, and p has to live until Make returns.
        std::vector<navigation_detail::PieceView> layers, tiles;
        for (const auto& l : p.layers) layers.push_back({l.data(), l.size()});
        for (const auto& t : p.tiles) tiles.push_back({t.data(), t.size()});
        return navigation_detail::BakedMesh::Make(p.key, layers, tiles).bytes();
    };
}

class BakedMesh : public ::testing::Test {
protected:
    BakedMesh() {
        Log::SetEcho(false);
        Log::Clear();
    }
    ~BakedMesh() override { Log::SetEcho(true); }
    test::TempDir dir;
};

TEST_F(BakedMesh, ALevelBakedOnceIsReadAndWalksExactlyAsAFreshBake) {
    Level fresh({}, dir.str());
    ASSERT_TRUE(fresh.surface->Bake());
    EXPECT_EQ(fresh.navigation().lastBakeOrigin(), NavBakeOrigin::Baked);
    const std::vector<fs::path> files = BakedFiles(dir.path());
    ASSERT_EQ(files.size(), 1u);
    bool said = false;
    // Searching backwards from position 0 can match only there, so this tests how the message
    // starts and leaves the rest of it open.
    for (const LogEntry& e : Log::Entries())
        said = said || e.message.rfind("Navigation bake: baked the level's mesh in ", 0) == 0;
    EXPECT_TRUE(said);

    // This level may read from the folder but is given none to keep a bake in.
    Level read({dir.str()});
    ASSERT_TRUE(read.surface->Bake());
    EXPECT_EQ(read.navigation().lastBakeOrigin(), NavBakeOrigin::Read);
    EXPECT_TRUE(Log::Contains(LogLevel::Info,
                              "Navigation bake: read the level's mesh from " + files[0].string()));
    EXPECT_EQ(read.navigation().polygonCount(), fresh.navigation().polygonCount());
    // Kept in a variable because the check below needs it too, and a second Play would start from
    // a level already changed.
    const Level::Walk walked = fresh.Play();
    ExpectSameWalk(walked, read.Play());
    // Without this, two crowds that both stood still would count as the same walk. Agent 0 started
    // at this point.
    EXPECT_GT(glm::distance(walked.positions[0], glm::vec3(-6, 0, -20)), 10.0f)
        << "the crowd went through the gate";
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(BakedMesh, AReloadReusesTheBakeAndAChangedLevelBakesAnew) {
    Level level({}, dir.str());
    ASSERT_TRUE(level.surface->Bake());
    ASSERT_TRUE(level.surface->Bake());  // the same level, as a reload bakes it
    // A file of this bake is in the folder by now, yet the mesh already in memory is taken before
    // the file is read.
    EXPECT_EQ(level.navigation().lastBakeOrigin(), NavBakeOrigin::Reused);

    level.block->transform().SetPosition({8, 1, 16});  // the level changed a little
    ASSERT_TRUE(level.surface->Bake());
    EXPECT_EQ(level.navigation().lastBakeOrigin(), NavBakeOrigin::Baked);
    level.surface->agentRadius = 0.45f;  // and so did the settings
    ASSERT_TRUE(level.surface->Bake());
    EXPECT_EQ(level.navigation().lastBakeOrigin(), NavBakeOrigin::Baked);
    // One file each for the first level, the moved block, and the moved block with the wider
    // radius; the reused bake added none.
    EXPECT_EQ(BakedFiles(dir.path()).size(), 3u);

    // The changed level walks as a fresh bake of it does.
    Level changed({dir.str()});
    // Both changes must repeat those above exactly and come before Bake, or no kept file fits and
    // the level is baked instead of read.
    changed.block->transform().SetPosition({8, 1, 16});
    changed.surface->agentRadius = 0.45f;
    ASSERT_TRUE(changed.surface->Bake());
    EXPECT_EQ(changed.navigation().lastBakeOrigin(), NavBakeOrigin::Read);
    Level fresh({});
    fresh.block->transform().SetPosition({8, 1, 16});
    fresh.surface->agentRadius = 0.45f;
    ASSERT_TRUE(fresh.surface->Bake());
    ExpectSameWalk(fresh.Play(), changed.Play());
}

TEST_F(BakedMesh, ADamagedOrMismatchedFileIsBakedAnewNeverTrusted) {
    // A sound file of the level, and one of another level (the block elsewhere).
    fs::path good, other;
    {
        Level level({}, dir.str());
        ASSERT_TRUE(level.surface->Bake());
        // Taken while the folder holds a single file; after the next bake the listing could give
        // either one first.
        good = BakedFiles(dir.path()).at(0);
        level.block->transform().SetPosition({-8, 1, 15});
        ASSERT_TRUE(level.surface->Bake());
        for (const fs::path& f : BakedFiles(dir.path()))
            if (f != good) other = f;
    }
    const std::vector<unsigned char> sound = Bytes(good);
    ASSERT_GT(sound.size(), 1000u);
    // Walked once and compared with every case. Inside the lambda the check is an EXPECT because
    // an ASSERT returns without a value, which a function returning a Walk cannot do.
    const Level::Walk expected = [] {
        Level fresh({});
        EXPECT_TRUE(fresh.surface->Bake());
        return fresh.Play();
    }();

    // Bytes 8..11 of the header hold the format, 24..31 the key.
    struct Case {
        const char* name;
        // Takes the bytes by value, so each case starts from the sound file and not from the
        // damage of the case before.
        std::function<std::vector<unsigned char>(std::vector<unsigned char>)> damage;
        // The reason the warning has to give, which shows that the intended check refused the file
        // and not some other one.
        const char* said;
    };
    const Case cases[] = {
        {"empty", [](auto) { return std::vector<unsigned char>{}; }, "it is cut short"},
        {"truncated",
         [](auto b) {
             b.resize(b.size() / 2);
             return b;
         },
         "it is cut short"},
        {"one byte short",
         [](auto b) {
             b.pop_back();
             return b;
         },
         "it is cut short"},
        {"a flipped byte",
         [](auto b) {
             // The length stays right and a single bit differs, so only the checksum can tell.
             b[b.size() / 2] ^= 0x10;
             return b;
         },
         "its checksum does not match"},
        {"wrong key",
         [](auto b) {
             // The checksum is left as it was here too, yet the key is what the warning must name;
             // the same goes for the format and the first byte below.
             b[24] ^= 1;
             return b;
         },
         "it was baked from other geometry or settings"},
        {"wrong version",
         [](auto b) {
             b[8] += 1;
             return b;
         },
         "it is of format 2, not 1"},
        {"no baked mesh",
         [](auto b) {
             b[0] = 'X';
             return b;
         },
         "it is no baked mesh"},
        {"another level's file", [&](auto) { return Bytes(other); },
         "it was baked from other geometry or settings"},
        // Sound checksums over pieces that are not sound: the library would trust them.
        {"a layer cut short", Remade([](Parsed& p) { p.layers[0].resize(p.layers[0].size() - 4); }),
         "a layer's size does not match its grid"},
        {"a layer's cell connected out of its grid", Remade([](Parsed& p) {
             auto& layer = p.layers[0];
             const auto& h = *reinterpret_cast<const dtTileCacheLayerHeader*>(layer.data());
             const std::size_t cells = std::size_t(h.width) * h.height;
             // After the header come one byte per cell of heights, then of areas, then of
             // connections, so 2 * cells leads to the connections of cell 0. In a 48 by 48 grid
             // that is 4608 bytes past the header.
             layer[dtAlign4(sizeof(dtTileCacheLayerHeader)) + 2 * cells] |= 1;  // x 0 to x -1
         }),
         "a layer's cell connects out of its grid"},
        {"two layers at one place", Remade([](Parsed& p) { p.layers.push_back(p.layers[0]); }),
         "two layers lie at one place"},
        {"a tile's polygon with a corner out of range", Remade([](Parsed& p) {
             auto& tile = p.tiles[0];
             const auto& h = *reinterpret_cast<const dtMeshHeader*>(tile.data());
             // The polygons follow the header and the vertices, each vertex three floats: 10 of
             // them take 120 bytes.
             const std::size_t polys =
                 dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * h.vertCount);
             // Valid corners are 0 to vertCount - 1, so vertCount is the first one out of range.
             reinterpret_cast<dtPoly*>(tile.data() + polys)->verts[0] =
                 static_cast<unsigned short>(h.vertCount);
         }),
         "a tile's polygon has a corner out of range"},
        {"a tile cut short", Remade([](Parsed& p) { p.tiles[1].resize(p.tiles[1].size() - 4); }),
         "a tile's size does not match its counts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        // The damaged bytes go under the sound file's own name, which is where a level with the
        // same geometry and settings looks.
        WriteBytes(good, c.damage(sound));
        Level level({}, dir.str());
        ASSERT_TRUE(level.surface->Bake());
        EXPECT_EQ(level.navigation().lastBakeOrigin(), NavBakeOrigin::Baked);
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Navigation bake: " + good.string() +
                                                         " cannot be used (" + c.said +
                                                         "); the level is baked anew"))
            << (Log::Entries().empty() ? "" : Log::Entries().front().message);
        // A refused file must leave no trace in the mesh, so the walk is that of a level which had
        // no file at all.
        ExpectSameWalk(expected, level.Play());
        // The file is sound again: the next start reads it.
        EXPECT_EQ(Bytes(good), sound);
    }
}

// Locked ground and houses as a level loads with them: a turned box across tiles, a
// cylinder, a box on the block's corner.
void AddLoadedObstacles(Level& level) {
    struct Placed {
        glm::vec3 position;
        float yaw;
        glm::vec3 size;
        NavMeshObstacle::Shape shape;
    };
    // The block is 3 m wide and centred at x 8, z 15, so its corner is at 9.5, 16.5, the centre of
    // the last box. Two shapes cutting into the same ground there make the result sensitive to how
    // they are carved.
    for (const Placed& p :
         {Placed{{-8, 1, -12}, 30.0f, {9, 2, 5}, NavMeshObstacle::Shape::Box},
          Placed{{12, 1, -18}, 0.0f, {3, 2, 3}, NavMeshObstacle::Shape::Cylinder},
          Placed{{9.5f, 1, 16.5f}, 0.0f, {2, 2, 2}, NavMeshObstacle::Shape::Box}}) {
        Object& o = level.world.CreateObject("House");
        o.transform().SetPosition(p.position);
        o.transform().SetRotation(glm::angleAxis(glm::radians(p.yaw), glm::vec3(0, 1, 0)));
        auto& obstacle = o.AddComponent<NavMeshObstacle>();
        obstacle.size = p.size;
        obstacle.shape = p.shape;
    }
}

// A reload carving the obstacles it carved before takes that carve's tiles; the mesh walks
// exactly as a fresh carve of them does, whether the obstacles are the same or changed.
TEST_F(BakedMesh, AReloadTakesTheCarveOfTheSameObstaclesAndWalksExactlyAsAFreshCarve) {
    struct Case {
        const char* name;
        std::function<void(Level&)> change;  // what this load's save decided
    };
    const Case cases[] = {
        {"the same obstacles", [](Level&) {}},
        {"the gate moved",
         [](Level& l) {
             l.gate->transform().SetPosition({0.5f, 1, 0});
         }},
        {"the gate open", [](Level& l) { l.gate->SetEnabled(false); }},
        {"the gate wider",
         [](Level& l) {
             l.gate->size = {5, 2, 1};
         }},
        {"the same obstacles on a changed level",
         [](Level& l) { l.block->transform().SetPosition({8, 1, 16}); }},
        {"a house more",
         [](Level& l) {
             Object& o = l.world.CreateObject("House");
             o.transform().SetPosition({-14, 1, 18});
             o.AddComponent<NavMeshObstacle>().size = {4, 2, 4};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level fresh({});
        AddLoadedObstacles(fresh);
        c.change(fresh);
        ASSERT_TRUE(fresh.surface->Bake());
        // A new level has no carve of its own to take, even though levels before it carved the
        // same obstacles.
        EXPECT_FALSE(fresh.navigation().lastCarveReused());

        // Loaded with the first obstacles, then reloaded twice with this load's: the first
        // reload carves them unless they are the same, the second takes that carve.
        Level reloaded({});
        AddLoadedObstacles(reloaded);
        ASSERT_TRUE(reloaded.surface->Bake());
        EXPECT_FALSE(reloaded.navigation().lastCarveReused());
        // Made after the first bake, so the carve held at this point is that of the obstacles as
        // first loaded.
        c.change(reloaded);
        // Tied to the text of the first case, so renaming that case means changing it here. The
        // changed level does not count as the same: its obstacles are equal, but the mesh they are
        // carved from is not.
        const bool same = std::string(c.name) == "the same obstacles";
        ASSERT_TRUE(reloaded.surface->Bake());
        EXPECT_EQ(reloaded.navigation().lastCarveReused(), same);
        ASSERT_TRUE(reloaded.surface->Bake());
        // Nothing changed between the last two bakes, so the carve is taken in every case.
        EXPECT_TRUE(reloaded.navigation().lastCarveReused());
        EXPECT_EQ(reloaded.navigation().polygonCount(), fresh.navigation().polygonCount());
        // Where the change already opened the gate, Play's first three paths are found with it
        // open as well, in both levels alike.
        ExpectSameWalk(fresh.Play(), reloaded.Play());
    }
}

}  // namespace baked_mesh_test
}  // namespace engine

namespace engine {
namespace baked_mesh_test {

// The game as built: its levels are read from the bakes the build made, and a level of an
// edited content folder is baked at its first start, kept in the data folder and read at
// the next.
TEST(BakedLevels, TheGameReadsTheBuildsBakesAndBakesAnEditedLevelOnce) {
    std::string why;
    // Skips, with the reason, where the game cannot be run.
    if (!::test::CanRunTheGame(&why)) GTEST_SKIP() << why;
    const auto said = [](const test::ProcessResult& r, const std::string& text) {
        return r.err.find(text) != std::string::npos;
    };
    test::TempDir data;
    const test::ProcessResult built =
        test::RunHamlet({"--headless", "--frames", "1", "--data-dir", data.str()});
    EXPECT_EQ(built.exitCode, 0) << built.err;
    EXPECT_TRUE(said(built, "Navigation bake: read the level's mesh from " +
                                (fs::path(HAMLET_GENERATED_CONTENT_DIR) / "navigation").string()))
        << built.err;
    // A bake read from the build's folder is not copied to the data folder. The list is empty
    // whether the folder is missing or has no bake in it.
    EXPECT_TRUE(BakedFiles(data.path() / "navigation").empty());

    test::TempDir edited;
    const fs::path content = edited.path() / "content";
    // The edit is made in a copy, so the content that other tests and the game use stays as it is.
    fs::copy(HAMLET_DEFAULT_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path scene = content / "scenes" / "Game.json";
    std::string text;
    {
        // The inner scope closes the file before it is written again below.
        std::ifstream in(scene);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string surface = "\"type\": \"NavMeshSurface\"";
    // The text must match to the space after the colon. The check has to stop the test here, since
    // replace throws when given npos.
    ASSERT_NE(text.find(surface), std::string::npos);
    // Adds the setting right after the type. Another agent radius means other bake settings, so
    // the bake made by the build no longer fits this level.
    text.replace(text.find(surface), surface.size(), surface + ", \"agentRadius\": 0.45");
    std::ofstream(scene, std::ios::trunc) << text;

    // A fresh data folder, so the first run cannot find a bake kept by the run above.
    test::TempDir data2;
    const std::vector<std::string> args = {
        "--headless", "--frames", "1", "--data-dir", data2.str(), "--content", content.string()};
    const test::ProcessResult first = test::RunHamlet(args);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::string kept = (data2.path() / "navigation").string();
    EXPECT_TRUE(said(first, "Navigation bake: baked the level's mesh in ")) << first.err;
    EXPECT_TRUE(said(first, ", kept in " + kept)) << first.err;
    // The same arguments, data folder included: what the first run kept there is all that differs
    // for this one.
    const test::ProcessResult second = test::RunHamlet(args);
    EXPECT_TRUE(said(second, "Navigation bake: read the level's mesh from " + kept)) << second.err;
}

}  // namespace baked_mesh_test
}  // namespace engine
