// The world's two versions: the structure version moves with every change of what is active
// or enabled as well; the hierarchy version only when objects or components come, go or
// move to another parent, so a list of every component of a kind stays right while it holds.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace world_versions_test {

class Mark : public engine::Component {};

struct Scene {
    engine::World world;
    engine::Object& a = world.CreateObject("a");
    engine::Object& b = world.CreateObject("b", &a.transform());
    engine::Object& c = world.CreateObject("c");
    Mark& mark = b.AddComponent<Mark>();
};

TEST(WorldVersions, OnlyComingGoingAndMovingChangeTheHierarchy) {
    struct Case {
        std::string change;
        std::function<void(Scene&)> make;
        bool hierarchy;
    };
    const std::vector<Case> cases = {
        {"an object created", [](Scene& s) { s.world.CreateObject("d"); }, true},
        {"a copy made", [](Scene& s) { s.world.Instantiate(s.a); }, true},
        {"a component added", [](Scene& s) { s.c.AddComponent<Mark>(); }, true},
        {"another parent", [](Scene& s) { s.b.transform().SetParent(&s.c.transform()); }, true},
        {"to the root", [](Scene& s) { s.b.transform().SetParent(nullptr); }, true},
        {"an object destroyed", [](Scene& s) { s.world.Destroy(s.b); }, true},
        {"a component destroyed", [](Scene& s) { s.world.Destroy(s.mark); }, true},
        {"deactivated", [](Scene& s) { s.a.SetActive(false); }, false},
        {"disabled", [](Scene& s) { s.mark.SetEnabled(false); }, false},
        {"a frame", [](Scene& s) { s.world.Frame(1.0 / 60.0); }, false},
    };
    for (const Case& k : cases) {
        Scene s;
        s.world.Frame(1.0 / 60.0);
        const std::uint64_t hierarchy = s.world.hierarchyVersion();
        const std::uint64_t structure = s.world.structureVersion();
        k.make(s);
        EXPECT_EQ(s.world.hierarchyVersion() != hierarchy, k.hierarchy) << k.change;
        // Whatever changes the hierarchy changes the structure too.
        if (k.hierarchy) {
            EXPECT_NE(s.world.structureVersion(), structure) << k.change;
        }
    }
}

// What is destroyed goes at the end of the frame; the hierarchy changes again then, so no
// list kept from before holds a pointer to it.
TEST(WorldVersions, TheDestroyAtTheEndOfTheFrameChangesTheHierarchyAgain) {
    for (const bool wholeObject : {true, false}) {
        Scene s;
        if (wholeObject)
            s.world.Destroy(s.b);
        else
            s.world.Destroy(s.mark);
        const std::uint64_t marked = s.world.hierarchyVersion();
        s.world.Frame(1.0 / 60.0);
        EXPECT_NE(s.world.hierarchyVersion(), marked) << (wholeObject ? "object" : "component");
    }
}

}  // namespace world_versions_test
