#pragma once
// Monkey: seeded random pointer input for soak runs (`--monkey SECONDS`) — drags of every
// length and direction, taps anywhere and on the buttons on screen, long holds, bursts of
// rapid taps — and the invariants checked after every frame:
//   - no inventory count below 0 (coins included);
//   - the carried load never above the capacity;
//   - every squad member in a state its own machine has;
//   - the save always a JSON record that reads back into the same text.

#include <cstdint>
#include <random>
#include <string>

#include <glm/vec2.hpp>

namespace engine {
class ScriptedInput;
class World;
}  // namespace engine

namespace game {

class Monkey {
public:
    explicit Monkey(std::uint64_t seed);

    // Pushes the touches of the coming frame into `input`.
    void Step(engine::World& world, engine::ScriptedInput& input);
    // After a frame: what is broken, or an empty text.
    std::string CheckInvariants(const engine::World& world);

    std::uint64_t events() const { return events_; }

private:
    enum class Act { None, Drag, Hold, Taps };
    std::mt19937_64 random_;
    Act act_ = Act::None;
    std::uint64_t actUntil_ = 0;
    glm::vec2 at_{0.0f};
    glm::vec2 velocity_{0.0f};  // [px a frame] of a drag
    int tapsLeft_ = 0;
    bool held_ = false;
    std::uint64_t events_ = 0;
    std::string lastSave_;
};

}  // namespace game
