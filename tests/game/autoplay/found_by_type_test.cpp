// What the bot finds by type: after every kind of change to the world it is what a search
// of the whole world gives, in the same order, and the world is walked again only when
// something came, went or moved; what it finds on one object is what the object holds.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/autoplay/found_by_type.h"

namespace found_by_type_test {

class Field : public engine::Component {};
class Tile : public engine::Component {};

TEST(FoundByType, EveryChangeGivesWhatASearchOfTheWorldGives) {
    engine::World world;
    engine::Object& farm = world.CreateObject("farm");
    engine::Object& north = world.CreateObject("north", &farm.transform());
    engine::Object& south = world.CreateObject("south", &farm.transform());
    engine::Object& meadow = world.CreateObject("meadow");
    Field& first = north.AddComponent<Field>();
    south.AddComponent<Field>();
    meadow.AddComponent<Tile>();
    game::FoundByType found(world);

    struct Step {
        std::string change;
        std::function<void()> make;
        bool walks;  // the world is searched again
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, true},  // the first look
        {"nothing again", [] {}, false},
        {"a field's object deactivated", [&] { south.SetActive(false); }, false},
        {"the farm deactivated", [&] { farm.SetActive(false); }, false},
        {"the farm back", [&] { farm.SetActive(true); }, false},
        {"a field switched off", [&] { first.SetEnabled(false); }, false},
        {"a field added", [&] { meadow.AddComponent<Field>(); }, true},
        {"the meadow before the farm", [&] { farm.transform().SetParent(&meadow.transform()); },
         true},
        {"a field removed", [&] { world.Destroy(first); }, true},
        {"a frame: the field goes", [&] { world.Frame(1.0 / 60.0); }, true},
        {"a new field under an inactive object",
         [&] { world.CreateObject("east", &south.transform()).AddComponent<Field>(); }, true},
        {"that object back", [&] { south.SetActive(true); }, false},
        {"an object destroyed, and the frame", [&] {
             world.Destroy(south);
             world.Frame(1.0 / 60.0);
         },
         true},
    };
    for (const Step& step : steps) {
        step.make();
        const std::uint64_t searches = found.searches();
        EXPECT_EQ(found.All<Field>(), world.FindObjectsOfType<Field>()) << step.change;
        EXPECT_EQ(found.searches() != searches, step.walks) << step.change;
        EXPECT_EQ(found.First<Tile>(), world.FindObjectOfType<Tile>()) << step.change;
        for (engine::Object* o : {&farm, &north, &meadow}) {
            EXPECT_EQ(found.On<Field>(*o), o->GetComponent<Field>())
                << step.change << ", " << o->name();
            EXPECT_EQ(found.On<Tile>(*o), o->GetComponent<Tile>())
                << step.change << ", " << o->name();
        }
    }
}

}  // namespace found_by_type_test
