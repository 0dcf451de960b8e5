// The prices over the tiles on the real game: walking up level 1 brings the far row of
// tiles to the top of the view, where their prices would show through the bars across the
// top; there they are left out, while the near row's prices still show. The coin beside
// each price goes with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "support/picture.h"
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

// The report of a run that walks `distance` up the path, lets go and waits 30 frames; null
// when the run failed.
Json ReportAfterWalkingUp(float distance) {
    test::TempDir data;
    test::Touches t(30);
    t.Walk(0, 1, distance).Release().Wait(30);
    auto r = test::RunHamlet({"--headless", "--frames", std::to_string(t.frame()), "--report",
                              "--data-dir", data.str(), "--input", t.Write(data, "walk.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? Json::parse(r.out) : Json();
}

TEST(WorldLabels, FarPricesUnderTheTopBarsAreLeftOutAndNearOnesShow) {
    const Json report = ReportAfterWalkingUp(20.0f);
    ASSERT_FALSE(report.is_null());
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

// Only the chips of the resource row keep prices out, not the empty rest of the row: with
// nothing carried no chip is shown, and the far row's prices at the top of the view show.
TEST(WorldLabels, PricesUnderTheEmptyPartOfTheResourceRowShow) {
    const Json report = ReportAfterWalkingUp(16.0f);
    ASSERT_FALSE(report.is_null());
    for (const auto& [path, text] : report["labels"].items())
        ASSERT_EQ(path.find("ResourcePanel/"), std::string::npos) << "a chip is shown: " << path;
    int top = 0;
    for (const Json& label : report["worldLabels"]) {
        const Json& s = label["screen"];
        if (label["path"] != "Level1/NewGround/Price" || s[3].get<float>() > 85.0f) continue;
        ++top;
        // Drawn, not faded out: it may pale a little as it nears the bars.
        EXPECT_GT(label["visibility"].get<float>(), 0.5f) << label.dump();
    }
    EXPECT_GT(top, 0) << "a far price in the resource row: " << report["worldLabels"].dump();
}

// How yellow a pixel is: the coin's lit face scores about 160, the pale slab of a locked
// tile about 25, white and grey 0.
int Yellowness(test::Rgb p) {
    return (p.r + p.g) / 2 - p.b;
}

// Where the coin beside a price is drawn: left of the number, about its height across.
struct Box {
    int x0, y0, x1, y1;
};
Box CoinBox(const Json& label) {
    const Json& s = label["screen"];
    const float x = s[0], y0 = s[1], y1 = s[3];
    const float h = y1 - y0;
    return {int(x - 1.0f * h), int(y0), int(x - 0.05f * h), int(y1)};
}
bool OnScreen(const Box& b, const test::Picture& p) {
    return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= p.width() && b.y1 <= p.height();
}

// The walk up level 1 drawn by the real binary (SDL's offscreen driver): the far row's prices
// are hidden under the bars at the top, one of the near row fades by the gear button. A coin
// with no number used to float there at full strength; now each coin is drawn as much as its
// price: none beside a hidden price, faded beside a fading one, in full beside a clear one.
TEST(WorldLabels, TheCoinBesideAPriceIsDrawnAsMuchAsThePrice) {
    test::TempDir data;
    test::Touches t(30);
    t.Walk(0, 1, 20.0f).Release().Wait(150);  // the view, ahead of the walk, settles on him
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // Mesa's driver leaks a little at exit
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string png = (data.path() / "walk.png").string();
    auto r = test::RunHamlet({"--frames", std::to_string(t.frame()), "--report", "--data-dir",
                              (data.path() / "save").string(), "--input", t.Write(data, "walk.txt"),
                              "--screenshot", png});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json report = Json::parse(r.out);
    test::Picture picture(png);
    ASSERT_TRUE(picture.ok());

    const auto brightest = [&](const Box& b) {
        int most = -255;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) most = std::max(most, Yellowness(picture.at(x, y)));
        return most;
    };
    const auto coinPixels = [&](const Box& b) {
        return picture.Count(std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, picture.width()),
                             std::min(b.y1, picture.height()),
                             [](test::Rgb p) { return p.r > 230 && p.g > 195 && p.b < 140; });
    };

    // The full coin and the slab behind, from a price drawn in full.
    int full = -1, slab = -1;
    for (const Json& label : report["worldLabels"]) {
        const Box b = CoinBox(label);
        if (label["path"] != "Level1/NewGround/Price" || label["visibility"] != 1.0f ||
            !OnScreen(b, picture))
            continue;
        full = brightest(b);
        slab = Yellowness(picture.at(b.x1 - 1, b.y0));  // above the coin, left of the number
        EXPECT_GT(coinPixels(b), 100) << "the coin beside " << label.dump();
    }
    ASSERT_GT(full, slab + 80) << "a price in full with its coin is in view";

    int hidden = 0, fading = 0;
    for (const Json& label : report["worldLabels"]) {
        if (label["path"] != "Level1/NewGround/Price") continue;
        const float v = label["visibility"];
        const Box b = CoinBox(label);
        if (v == 0.0f) {
            ++hidden;
            EXPECT_EQ(coinPixels(b), 0) << "a coin without its number: " << label.dump();
        } else if (v < 0.8f && OnScreen(b, picture)) {
            ++fading;
            // Blended over the slab by the price's own fraction.
            const float drawn = float(brightest(b) - slab) / float(full - slab);
            EXPECT_NEAR(drawn, v, 0.15f) << label.dump();
        }
    }
    EXPECT_GT(hidden, 0) << "a far price is hidden under the bars: " << report["worldLabels"];
    EXPECT_GT(fading, 0) << "a price fades by the gear: " << report["worldLabels"];
}

}  // namespace world_labels_test
