// The moment between a level paid off and the next one's load: what it shows, the ship
// sailing, and that it hands over once, after its seconds or at a tap.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/register_types.h"
#include "game/screens/level_complete_moment.h"

namespace level_complete_moment_test {

// Builds a small world holding a ship and a canvas with the moment on it, then plays it by
// stepping frames and clicking its skip button. Play goes through the static entry point, and a
// counter raised by the callback shows when and how often control is handed over. Frames last a
// fixed sixtieth of a second, so a test can stop just short of the moment's seconds or go just
// past them.
class LevelCompleteMomentTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterTypes();
        engine::Log::Clear();
        world = std::make_unique<engine::World>();
        world->MakeCurrent();
        ship = &world->CreateObject("Ship");
        engine::Object& root = world->CreateObject("LevelCompleteCanvas");
        panel = &world->CreateObject("Panel", &root.transform());
        panel->SetActive(false);
        moment = &root.AddComponent<LevelCompleteMoment>();
        moment->Panel = panel;
        moment->Next = &world->CreateObject("Next", &panel->transform()).AddComponent<engine::Text>();
        moment->SkipButton = &panel->AddComponent<engine::Button>();
        // Awake is called by hand once the panel, text and button are in place, so it sees the
        // whole setup.
        moment->Awake();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60.0);
    }
    bool Play() {
        return LevelCompleteMoment::Play(*world, 1, ship, [this] { ++handedOver; });
    }

    std::unique_ptr<engine::World> world;
    engine::Object* ship = nullptr;
    engine::Object* panel = nullptr;
    LevelCompleteMoment* moment = nullptr;
    int handedOver = 0;
};

TEST_F(LevelCompleteMomentTest, ItShowsTheNextLevelSailsTheShipAndHandsOverAfterItsSeconds) {
    ASSERT_TRUE(Play());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(moment->Next->text, "NEXT: LEVEL 2");  // the second level: index 1
    EXPECT_FALSE(Play()) << "one at a time";
    // Stops six frames, a tenth of a second, short of the end; the twelve frames below pass it by
    // as much.
    Frames(static_cast<int>(moment->Seconds * 60) - 6);
    EXPECT_EQ(handedOver, 0);
    EXPECT_GT(ship->transform().position().z, 0.5f * moment->SailSpeed * moment->Seconds);
    Frames(12);
    EXPECT_EQ(handedOver, 1);
    moment->SkipButton->Click();
    Frames(200);
    EXPECT_EQ(handedOver, 1) << "once";
}

TEST_F(LevelCompleteMomentTest, ATapEndsItAtOnce) {
    ASSERT_TRUE(Play());
    Frames(3);
    moment->SkipButton->Click();
    EXPECT_EQ(handedOver, 1);
    Frames(200);
    EXPECT_EQ(handedOver, 1);
}

TEST_F(LevelCompleteMomentTest, ASceneWithoutOneHasNothingToPlay) {
    // Play is static and is given the world, so it can still be called once the component behind
    // moment is gone.
    world->Destroy(moment->object());
    Frames(1);
    EXPECT_FALSE(Play());
    EXPECT_EQ(handedOver, 0);
}

}  // namespace level_complete_moment_test
