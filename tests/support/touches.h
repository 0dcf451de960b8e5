#pragma once
// A touch script for scenario tests, written as a player moves a finger.

#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace test {

// A place on the ground: (x, z) of the world.
using Spot = std::pair<float, float>;

// A new game's first level: the player starts at the origin with the first wheat field just
// ahead; the market and the farmer house stand either side of the path, their doors facing
// the start.
inline constexpr Spot kStart{0.0f, 0.0f};
inline constexpr Spot kFirstField{0.0f, 5.0f};
inline constexpr Spot kMarketDoor{-4.5f, -2.4f};
// The path up the middle of a level, clear of the buildings on either side.
inline constexpr float kPathX = 0.0f;

// Where the player walks in: the trigger in front of a building's door, from a report's
// "buildings".
inline Spot DoorOf(const nlohmann::json& report, const std::string& building) {
    const nlohmann::json& at = report["buildings"][building];
    return {at[0].get<float>(), at[2].get<float>() - 3.4f};
}

// How many of a resource (its type name, as "Coin") the inventory of a report holds; -1
// when it holds none of that type.
inline int InventoryCount(const nlohmann::json& report, const std::string& type) {
    for (const auto& item : report["inventory"])
        if (item["type"] == type) return item["count"];
    return -1;
}

// Touches for the joystick: the finger goes down in the lower part of the screen and is
// dragged well past the stick's radius, so the player walks at full speed (5 units/s)
// along the drag: up the screen is +Z in the world, right is +X. Taps press buttons.
class Touches {
public:
    explicit Touches(int startFrame = 10) : frame_(startFrame) {}
    // Walks `distance` units in the direction (dx, dz) of the world.
    Touches& Walk(float dx, float dz, float distance) {
        if (distance <= 0.0f) return *this;
        const float length = std::sqrt(dx * dx + dz * dz);
        const int frames = static_cast<int>(std::ceil(distance / 5.0f * 60.0f));
        const int x = 270 + static_cast<int>(std::lround(dx / length * 200.0f));
        const int y = 700 - static_cast<int>(std::lround(dz / length * 200.0f));
        if (!down_) {
            Line("down 270 700");
            frame_++;
            down_ = true;
        }
        Line("move " + std::to_string(x) + " " + std::to_string(y));
        frame_ += frames;
        lastX_ = x;
        lastY_ = y;
        return *this;
    }
    // Walks from `from` to `to` the way a player goes between buildings: across to the
    // middle path, along it, then across to the place, so no building stands in the way.
    Touches& WalkTo(Spot from, Spot to) {
        float x = from.first;
        if (from.second != to.second) {
            Walk(kPathX < x ? -1.0f : 1.0f, 0, std::abs(kPathX - x));
            x = kPathX;
            Walk(0, to.second < from.second ? -1.0f : 1.0f, std::abs(to.second - from.second));
        }
        Walk(to.first < x ? -1.0f : 1.0f, 0, std::abs(to.first - x));
        return *this;
    }
    // Onto the first wheat field, `swings` frames of harvesting there, then into the market,
    // where the wheat is sold in `sale` frames.
    Touches& HarvestTheFirstFieldAndSell(int swings, int sale) {
        WalkTo(kStart, kFirstField).Release().Wait(swings);
        return WalkTo(kFirstField, kMarketDoor).Release().Wait(sale);
    }
    // Lets go of the screen.
    Touches& Release() {
        if (!down_) return *this;
        Line("up " + std::to_string(lastX_) + " " + std::to_string(lastY_));
        frame_ += 2;
        down_ = false;
        return *this;
    }
    Touches& Wait(int frames) {
        frame_ += frames;
        return *this;
    }
    // A press and a release at one point of the screen (pixels).
    Touches& Tap(std::pair<int, int> at) {
        Release();
        const std::string where = std::to_string(at.first) + " " + std::to_string(at.second);
        Line("down " + where);
        ++frame_;
        Line("up " + where);
        frame_ += 3;
        return *this;
    }
    int frame() const { return frame_; }
    const std::string& text() const { return text_; }
    std::string Write(const TempDir& dir, const std::string& name) const {
        return dir.Write(name, text_).string();
    }

private:
    void Line(const std::string& event) { text_ += std::to_string(frame_) + " " + event + "\n"; }
    int frame_;
    bool down_ = false;
    int lastX_ = 270, lastY_ = 700;
    std::string text_;
};

}  // namespace test
