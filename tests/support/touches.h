#pragma once
// Scripted touches for the scenario tests: the joystick driven as a player's thumb would.

#include <cmath>
#include <string>

#include "support/temp_dir.h"

namespace test {

// Touches for the joystick: the finger goes down in the lower part of the screen and is
// dragged well past the stick's radius, so the player walks at full speed (5 units/s)
// along the drag: up the screen is +Z in the world, right is +X.
class Touches {
public:
    explicit Touches(int startFrame) : frame_(startFrame) {}
    // Walks `distance` units in the direction (dx, dz) of the world.
    Touches& Walk(float dx, float dz, float distance) {
        const float length = std::sqrt(dx * dx + dz * dz);
        const int frames = static_cast<int>(std::ceil(distance / 5.0f * 60.0f));
        const int x = 270 + static_cast<int>(std::lround(dx / length * 200.0f));
        const int y = 700 - static_cast<int>(std::lround(dz / length * 200.0f));
        if (!down_) {
            text_ += std::to_string(frame_) + " down 270 700\n";
            frame_++;
            down_ = true;
        }
        text_ +=
            std::to_string(frame_) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
        frame_ += frames;
        lastX_ = x;
        lastY_ = y;
        return *this;
    }
    // Lets go of the screen.
    Touches& Release() {
        text_ += std::to_string(frame_) + " up " + std::to_string(lastX_) + " " +
                 std::to_string(lastY_) + "\n";
        frame_ += 2;
        down_ = false;
        return *this;
    }
    Touches& Wait(int frames) {
        frame_ += frames;
        return *this;
    }
    int frame() const { return frame_; }
    std::string Write(const TempDir& dir, const std::string& name) const {
        return dir.Write(name, text_).string();
    }

private:
    int frame_;
    bool down_ = false;
    int lastX_ = 270, lastY_ = 700;
    std::string text_;
};

}  // namespace test
