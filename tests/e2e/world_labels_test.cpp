// The prices over the tiles on the real game: walking up level 1 brings the far row of
// tiles to the top of the view, where their prices would show through the bars across the
// top; there they are left out, while the near row's prices still show.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/touches.h"

namespace world_labels_test {

using Json = nlohmann::json;

bool Overlaps(const Json& label, const Json& buttonRect) {
    const float x = buttonRect[0], y = buttonRect[1], w = buttonRect[2], h = buttonRect[3];
    const Json& r = label["screen"];
    return r[0].get<float>() < x + w && x < r[2].get<float>() && r[1].get<float>() < y + h &&
           y < r[3].get<float>();
}

TEST(WorldLabels, FarPricesUnderTheTopBarsAreLeftOutAndNearOnesShow) {
    test::TempDir data;
    test::Touches t(30);
    t.Walk(0, 1, 20.0f).Release().Wait(30);
    auto r = test::RunHamlet({"--headless", "--frames", std::to_string(t.frame()), "--report",
                              "--data-dir", data.str(), "--input", t.Write(data, "walk.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json report = Json::parse(r.out);
    const Json& next = report["buttons"]["UI/GameScreen/Panel/RestartButton"];
    ASSERT_TRUE(next.is_object()) << report["buttons"].dump();

    int underNext = 0, clear = 0;
    for (const Json& label : report["worldLabels"]) {
        if (label["path"] != "Level1/NewGround/Price") continue;
        if (Overlaps(label, next["rect"])) {
            ++underNext;
            EXPECT_FALSE(label["shown"].get<bool>()) << "under NEXT: " << label.dump();
        }
        // Well below the capacity pill, the lowest of the bars.
        const Json& s = label["screen"];
        if (s[1].get<float>() > 200.0f && s[3].get<float>() < 900.0f && s[0].get<float>() >= 0 &&
            s[2].get<float>() <= 540.0f) {
            ++clear;
            EXPECT_TRUE(label["shown"].get<bool>()) << "clear of the bars: " << label.dump();
        }
    }
    EXPECT_GT(underNext, 0) << "a far price reaches NEXT: " << report["worldLabels"].dump();
    EXPECT_GT(clear, 0) << "a near price is in view: " << report["worldLabels"].dump();
}

}  // namespace world_labels_test
