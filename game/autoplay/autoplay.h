#pragma once
// Autoplay: a bot that plays hamlet as a player would, through the same pointer a finger
// uses. Before every frame it looks at what is on the screen — where the world arrow turns,
// the button under the pointing hand, the open panel, the counts on the bars and labels,
// the fields, tiles, houses and the ship in the world — and pushes that frame's touches:
// joystick drags in the lower part of the screen to walk, taps on buttons.
//
// While the tutorial shows the way it follows: walks towards what the world arrow points
// at (stepping sideways round whatever stops it), stands on a field or a tile so the squad
// works, taps the button under the hand. In free play (whose arrow only hints at the next
// step), and from the fourth level on, it plays on its own: harvests the nearest grown field, or with a woodcutter in
// the squad a tree or a stone (standing so that the woodcutter's place round the player
// falls against it), sells when full or when what the load fetches pays for what it wants
// next (a field it has begun is finished first: it grows back only once used up), pays the
// cheapest locked tile it can reach, then the ship once the coins pay it off. In a house it
// walked into it upgrades only when that hires at once into a free squad place. An arrow at
// a tree or a stone with no woodcutter in the squad is played past in the same way.
//
// It does not stay stuck: work that gives nothing from every side it tries is left alone
// for a while; a button under the hand that changed nothing when tapped twice is given up
// for the panel's exit; a walk that gets nowhere for a few seconds steps off elsewhere.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/autoplay/found_by_type.h"

namespace engine {
class Collider;
class NavMeshObstacle;
class ScriptedInput;
class World;
}  // namespace engine

namespace game {

class Autoplay {
public:
    explicit Autoplay(std::uint64_t seed);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Looks at the screen and pushes the touches of the coming frame into `input`.
    void Step(engine::World& world, engine::ScriptedInput& input);

    // What it is doing now, for a window title or a log ("walk Market", "tap ExitButton").
    const std::string& doing() const { return doing_; }
    // The walks over the world it made to find things by type (it keeps what it found until
    // the hierarchy changes).
    std::uint64_t searches() const { return found_ ? found_->searches() : 0; }

private:
    struct Goal {
        engine::Ref<engine::Object> object;
        glm::vec3 position{0.0f};
        float arriveRadius = 0.8f;  // [m] stands still inside this
        float squareHalf = 0.0f;    // [m] a tile: stands still this near its middle on both axes
    };

    void WalkTo(engine::World& world, engine::ScriptedInput& input, const Goal& goal,
                const glm::vec3& player, std::uint64_t frame);
    // WalkTo, and on a field that gives nothing for a while a few steps off and back.
    // Walks off a few steps to another side of `goal` and comes back, as a player would.
    void StepOff(const Goal& goal, const glm::vec3& player, std::uint64_t frame);
    void WalkOrWork(engine::World& world, engine::ScriptedInput& input, const Goal& goal,
                    const glm::vec3& player, std::uint64_t frame);
    void Release(engine::ScriptedInput& input, std::uint64_t frame);
    void Tap(engine::ScriptedInput& input, glm::vec2 at, std::uint64_t frame);

    // What is in `world` by type, kept until its hierarchy changes.
    FoundByType& Found(const engine::World& world);

    std::unique_ptr<FoundByType> found_;
    std::mt19937 random_;
    bool held_ = false;
    glm::vec2 finger_{0.0f};
    std::uint64_t quietUntil_ = 0;  // no new touch before this frame (a tap settling)
    // The button under the hand with its label and the coins, when last tapped, and how
    // many taps in a row found all three as they were.
    std::string handSeen_;
    int handTaps_ = 0;

    // Stuck detection while walking to one goal.
    glm::vec3 goalSeen_{1e9f};
    float bestDistance_ = 0.0f;
    std::uint64_t lastProgress_ = 0;
    std::uint64_t detourUntil_ = 0;
    float detourSign_ = 1.0f;
    int detours_ = 0;
    std::vector<glm::vec3> corners_;  // the way to the goal, kept for its capacity
    std::vector<std::size_t> tilesByPrice_;  // the locked tiles it could pay, cheapest first
    std::vector<engine::Collider*> colliders_;  // an object's colliders, kept for its capacity
public:
    // The colliders and the wall of a house whose door it looks for.
    struct DoorParts {
        const engine::Object* object = nullptr;
        std::vector<engine::Collider*> colliders;
        const engine::NavMeshObstacle* wall = nullptr;
    };

private:
    // Those of every house looked at, kept until the hierarchy changes (while it stands,
    // their components are the ones they were, and alive).
    const DoorParts& DoorPartsOf(const engine::Object& house);
    std::vector<DoorParts> doorParts_;
    const engine::World* doorPartsWorld_ = nullptr;
    std::uint64_t doorPartsVersion_ = 0;
    // Work that gave nothing from several sides (an axe that does not reach a stone from
    // anywhere the squad can stand): left alone for a while, other work first.
    struct Barren {
        engine::Ref<engine::Object> object;
        int fails = 0;
        std::uint64_t until = 0;  // avoided before this frame
    };
    std::vector<Barren> barren_;
    // The crop fields and when each was last seen harvested bare: with nothing to do, it
    // waits by the one that grows back first.
    struct Bare {
        engine::Ref<engine::Object> field;
        std::uint64_t since = 0;
        bool grown = true;
    };
    std::vector<Bare> bare_;
    engine::Ref<engine::Object> workGoal_;  // the field, tree or stone walked to or worked
    glm::vec3 movedFrom_{0.0f};             // where the walking finger last got somewhere
    std::uint64_t movedAt_ = 0;
    bool Avoided(const engine::Object& work, std::uint64_t frame) const;
    void GaveNothing(const engine::Object& work, std::uint64_t frame);
    int Tries(const engine::Object& work) const;  // sides tried on it that gave nothing
    // Standing on a field that gives nothing (grown back under the squad's feet, or bare):
    // walk off a few steps and come back, as a player would.
    int lastCarried_ = -1;
    std::uint64_t lastLoadChange_ = 0;
    std::uint64_t stepOffUntil_ = 0;
    glm::vec3 stepOffTo_{0.0f};
    int stepOffs_ = 0;
    // The woodcutter at work on a tree or a stone: since when, so that work that yields
    // nothing (it stands at the stone but its axe does not reach) is left and tried again.
    bool working_ = false;
    std::uint64_t workSince_ = 0;
    std::string doing_;
};

}  // namespace game
