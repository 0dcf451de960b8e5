#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/platform/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/render/text.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/buildings/building_upgrade_system.h"
#include "game/characters/character_component.h"
#include "game/characters/fsm_component.h"
#include "game/economy/culture_component.h"
#include "game/economy/node_component.h"
#include "game/economy/resource_bar_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/building_component.h"
#include "game/model/game_data.h"
#include "game/model/player_data.h"
#include "game/screens/game_screen.h"
#include "game/tutorial/tutorial_system.h"

namespace game {
namespace {

constexpr float kStickReach = 150.0f;          // [px] drag from the press, well past the ring
constexpr float kJoystickHeightShare = 0.78f;  // the press, down the screen
constexpr std::uint64_t kStuckFrames = 40;     // no nearer for this long: step aside
constexpr std::uint64_t kDetourFrames = 55;
constexpr std::uint64_t kIdleFrames = 150;        // on a field with nothing gained: step off
constexpr int kBarrenTries = 3;                   // sides tried on work that gives nothing...
constexpr std::uint64_t kBarrenFrames = 45 * 60;  // ...before leaving it alone this long
constexpr std::uint64_t kWedgedFrames = 240;      // walking without moving this long: off
constexpr int kVainTaps = 2;
constexpr int kShipShare = 3;  // a walk to the ship pays at least a third of its price
constexpr float kFieldNearer =
    0.5f;  // a field this many times as far counts as near as a tree  // taps on a button that
           // changed nothing before leaving the panel

std::shared_ptr<Tessam::GameData> Game() {
    return Tessam::Bootstrap::LastItemToInject<Tessam::GameData>();
}

// The first number a label shows ("12", "3/10" gives 3), or nothing.
std::optional<int> Number(const std::string& text, std::size_t from = 0) {
    std::size_t i = text.find_first_of("0123456789", from);
    if (i == std::string::npos) return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), value);
    return value;
}

bool Shown(const engine::Component* c) {
    return c && c->enabled() && c->object().activeInHierarchy();
}

// The count on the bar of `type`, 0 when no bar shows it.
int BarCount(FoundByType& found, ResourceType type) {
    for (ResourceBarComponent* bar : found.All<ResourceBarComponent>())
        if (bar->Type() == type && Shown(bar->CountText()))
            return Number(bar->CountText()->text).value_or(0);
    return 0;
}

// What the capacity label reads: carried and capacity.
std::pair<int, int> Load(FoundByType& found) {
    for (GameScreen* screen : found.All<GameScreen>())
        if (Shown(screen->InvetoryCapacityText.get())) {
            const std::string& t = screen->InvetoryCapacityText->text;
            const int carried = Number(t).value_or(0);
            const std::size_t slash = t.find('/');
            const int capacity = slash == std::string::npos ? 0 : Number(t, slash).value_or(0);
            return {carried, capacity};
        }
    return {0, 0};
}

// The button of that name on the screen now (interactable, laid out under a shown canvas),
// as the interface's event system has it; null when none.
engine::Object* ShownButton(engine::World& world, const std::string& name) {
    for (const auto& e : world.facility<engine::EventSystem>().CurrentElements())
        if (e.button && e.button->interactable && e.object->name() == name) return e.object;
    return nullptr;
}

glm::vec2 Centre(const engine::Object& o) {
    const engine::UiRect r = o.GetComponent<engine::RectTransform>()->ScreenRect();
    return (r.min + r.max) * 0.5f;
}

// " at 1.5 -2.0 to 3.1 4.0": where a walk stands and where it goes, one decimal each, as
// printf's "%.1f" writes them (without its cost in every frame where the library can).
void AppendWhere(std::string& out, const glm::vec3& from, const glm::vec3& to) {
    char text[256];  // four floats of up to 42 characters in fixed notation, and the words
    char* at = text;
    char* const end = text + sizeof text;
    const auto put = [&](const char* words, float value) {
        for (; *words && at < end; ++words) *at++ = *words;
        at = engine::ToCharsFixed(at, end, value, 1).ptr;
    };
    put(" at ", from.x);
    put(" ", from.z);
    put(" to ", to.x);
    put(" ", to.z);
    out.append(text, at);
}

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// Where a building is walked into: the mat before its door (its trigger, when that sits off
// the building's middle) and the way out of the door.
struct Door {
    glm::vec3 mat;
    glm::vec3 outward;
    float halfWidth = 3.0f;  // [m] of the building, across and along the door's way
};
std::optional<Door> DoorOf(const engine::Object& o, const Autoplay::DoorParts& parts) {
    for (engine::Collider* c : parts.colliders) {
        if (!c->isTrigger) continue;
        const glm::vec3 mat = o.transform().TransformPoint(c->center);
        const glm::vec3 out = Flat(mat - o.transform().position());
        if (glm::length(out) < 0.5f) return std::nullopt;
        // Nothing walled (the ship at the water): no way round, straight on to its trigger.
        const engine::NavMeshObstacle* wall = parts.wall;
        if (!wall) return std::nullopt;
        Door door{mat, glm::normalize(out)};
        const glm::vec3 scale = o.transform().lossyScale();
        door.halfWidth =
            0.5f * std::max(std::abs(wall->size.x * scale.x), std::abs(wall->size.z * scale.z));
        return door;
    }
    return std::nullopt;
}

// How near the squad stands to work on a field, a tree or a stone: on a field, against the
// side of one that stands in the way.
float ReachOf(const engine::Object& o) {
    if (auto* solid = o.GetComponent<engine::NavMeshObstacle>(); solid && solid->enabled()) {
        const glm::vec3 scale = o.transform().lossyScale();
        return 0.5f *
                   std::max(std::abs(solid->size.x * scale.x), std::abs(solid->size.z * scale.z)) +
               0.6f;
    }
    return 1.0f;
}

// How far from the middle of a tree or a stone its worker stands: inside its trigger, off
// its solid part.
float WorkReach(const engine::Object& o, std::vector<engine::Collider*>& colliders) {
    const glm::vec3 scale = o.transform().lossyScale();
    float reach = 0.8f;
    colliders.clear();
    o.GetComponents(colliders);
    for (engine::Collider* c : colliders)
        if (auto* box = dynamic_cast<engine::BoxCollider*>(c); box && c->isTrigger)
            reach =
                0.5f * std::min(std::abs(box->size.x * scale.x), std::abs(box->size.z * scale.z)) -
                0.1f;
    if (auto* solid = o.GetComponent<engine::NavMeshObstacle>(); solid && solid->enabled())
        reach = std::max(reach, 0.5f * std::max(std::abs(solid->size.x * scale.x),
                                                std::abs(solid->size.z * scale.z)) +
                                    0.3f);
    return reach;
}

// Whether `member` stands inside the trigger of `work` (its box, as the ground sees it).
bool Touches(const CharacterComponent& member, const engine::Object& work,
             std::vector<engine::Collider*>& colliders) {
    colliders.clear();
    work.GetComponents(colliders);
    const glm::vec3 p = member.transform().position();
    for (engine::Collider* c : colliders) {
        auto* box = dynamic_cast<engine::BoxCollider*>(c);
        if (!box || !c->isTrigger) continue;
        const glm::vec3 centre = work.transform().TransformPoint(box->center);
        const glm::vec3 half = 0.5f * glm::abs(box->size * work.transform().lossyScale());
        const float body = 0.3f;  // a member's own width, a little under its capsule
        if (std::abs(p.x - centre.x) < half.x + body && std::abs(p.z - centre.z) < half.z + body)
            return true;
    }
    return false;
}

// A woodcutter in the squad, who works trees and stones.
bool HasWoodcutter(FoundByType& found) {
    for (CharacterComponent* c : found.All<CharacterComponent>())
        if (c->Type == CharacterType::Woodcutter && c->object().activeInHierarchy()) return true;
    return false;
}

// Work ready somewhere: a grown field, or a tree or a stone for a woodcutter, that `left`
// does not leave alone.
template <class Left>
bool AnyGrown(FoundByType& found, bool woodcutter, const Left& left) {
    for (ResourceComponent* work : found.All<ResourceComponent>())
        if (work->CanInteract() && (woodcutter || dynamic_cast<CultureComponent*>(work)) &&
            !left(work->object()))
            return true;
    return false;
}

// The squad member who works `o` when it is a tree or a stone (a woodcutter), else nothing.
CharacterComponent* WorkerFor(FoundByType& found, const engine::Object& o) {
    if (!found.On<ResourceComponent>(o) || found.On<CultureComponent>(o)) return nullptr;
    for (CharacterComponent* c : found.All<CharacterComponent>())
        if (c->Type == CharacterType::Woodcutter && c->object().activeInHierarchy()) return c;
    return nullptr;
}

}  // namespace

Autoplay::Autoplay(std::uint64_t seed) : random_(static_cast<std::mt19937::result_type>(seed)) {}
Autoplay::~Autoplay() = default;

FoundByType& Autoplay::Found(const engine::World& world) {
    if (!found_ || &found_->world() != &world) found_ = std::make_unique<FoundByType>(world);
    return *found_;
}

const Autoplay::DoorParts& Autoplay::DoorPartsOf(const engine::Object& house) {
    const engine::World* world = house.world();
    if (world != doorPartsWorld_ || !world || world->hierarchyVersion() != doorPartsVersion_) {
        doorParts_.clear();
        doorPartsWorld_ = world;
        doorPartsVersion_ = world ? world->hierarchyVersion() : 0;
    }
    for (const DoorParts& parts : doorParts_)
        if (parts.object == &house) return parts;
    DoorParts& parts = doorParts_.emplace_back();
    parts.object = &house;
    house.GetComponents(parts.colliders);
    parts.wall = house.GetComponent<engine::NavMeshObstacle>();
    return parts;
}

void Autoplay::Release(engine::ScriptedInput& input, std::uint64_t frame) {
    if (!held_) return;
    input.Push({frame, engine::PointerEvent::Kind::Up, finger_});
    held_ = false;
}

void Autoplay::Tap(engine::ScriptedInput& input, glm::vec2 at, std::uint64_t frame) {
    if (held_) {
        Release(input, frame);
        quietUntil_ = frame + 2;
        return;
    }
    input.Push({frame, engine::PointerEvent::Kind::Down, at});
    input.Push({frame + 1, engine::PointerEvent::Kind::Up, at});
    finger_ = at;
    quietUntil_ = frame + 12;  // let the panel answer before looking again
}

void Autoplay::WalkTo(engine::World& world, engine::ScriptedInput& input, const Goal& given,
                      const glm::vec3& player, std::uint64_t frame) {
    Goal goal = given;
    // A building: round its side to the front first, then in through the door.
    if (goal.object) {
        if (auto door = DoorOf(*goal.object, DoorPartsOf(*goal.object))) {
            const glm::vec3 centre = Flat(goal.object->transform().position());
            const glm::vec3 side(-door->outward.z, 0.0f, door->outward.x);
            const glm::vec3 p = Flat(player) - centre;
            const float a = glm::dot(p, door->outward);  // ahead of the door's wall
            const float b = glm::dot(p, side);           // to the side
            const float clear = door->halfWidth + 1.5f;
            const float sign = b < 0.0f ? -1.0f : 1.0f;
            goal.arriveRadius = 0.5f;
            // (Arrival at a waypoint always leaves it in the next case: no standing still.)
            if (a < door->halfWidth + 0.5f && std::abs(b) < clear - 0.8f) {
                goal.position = centre + door->outward * a + side * (sign * clear);
            } else if (a < door->halfWidth + 0.5f) {
                goal.position =
                    centre + door->outward * (door->halfWidth + 1.5f) + side * (sign * clear);
            } else {
                goal.position = door->mat;
                goal.arriveRadius = 0.3f;
            }
        }
    }
    const glm::vec3 to = Flat(goal.position - player);
    const float distance = glm::length(to);
    AppendWhere(doing_, player, goal.position);
    if (glm::length(goal.position - goalSeen_) > 0.5f) {
        goalSeen_ = goal.position;
        bestDistance_ = distance;
        lastProgress_ = frame;
        detourUntil_ = 0;
        detours_ = 0;
    }
    const bool onSquare = goal.squareHalf > 0.0f && std::abs(to.x) < goal.squareHalf &&
                          std::abs(to.z) < goal.squareHalf;
    if (distance < goal.arriveRadius || onSquare) {
        Release(input, frame);
        lastProgress_ = frame;
        return;
    }
    if (distance < bestDistance_ - 0.25f) {
        bestDistance_ = distance;
        lastProgress_ = frame;
    } else if (frame - lastProgress_ > kStuckFrames && frame >= detourUntil_) {
        // Something stands in the way: step aside for a while, the other side next time.
        // Round the same side again unless that failed twice over.
        if (++detours_ % 3 == 0) detourSign_ = -detourSign_;
        detourUntil_ = frame + kDetourFrames;
        lastProgress_ = frame + kDetourFrames;
        bestDistance_ = distance;
    }
    glm::vec3 direction = to / distance;
    // The way round what stands between, as the ground's walkable mesh has it.
    auto& navigation = world.facility<engine::NavigationWorld>();
    if (navigation.CalculatePath(player, goal.position, corners_) !=
        engine::NavPathStatus::Invalid) {
        for (const glm::vec3& corner : corners_) {
            const glm::vec3 step = Flat(corner - player);
            if (glm::length(step) > 0.4f) {
                direction = glm::normalize(step);
                break;
            }
        }
    }
    // Keep off the doors of houses it is not going into: walking in opens their panels.
    for (BuildingComponent* building : Found(world).All<BuildingComponent>()) {
        if (&building->object() == given.object.get()) continue;
        const auto door = DoorOf(building->object(), DoorPartsOf(building->object()));
        if (!door) continue;
        const glm::vec3 off = Flat(player - door->mat);
        const float d = glm::length(off);
        if (d >= 3.2f || d < 1e-3f) continue;
        // Round the door, never back from it: a push against the way goes to the side.
        glm::vec3 push = off / d * (3.2f - d);
        const float against = -glm::dot(push, direction);
        if (against > 0.0f) {
            push += against * direction;
            glm::vec3 side(-direction.z, 0.0f, direction.x);
            if (glm::dot(side, off) < 0.0f) side = -side;
            push += side * against;
        }
        direction = glm::normalize(direction + push);
    }
    if (frame < detourUntil_) {
        const glm::vec3 side(-direction.z * detourSign_, 0.0f, direction.x * detourSign_);
        direction = glm::normalize(side);
    }

    // The drag that walks that way: where a step along it shows on the screen.
    glm::vec2 screenDirection(direction.x, -direction.z);
    if (const engine::Camera* camera = engine::Camera::main()) {
        const glm::vec3 a = camera->WorldToScreenPoint(player);
        const glm::vec3 b = camera->WorldToScreenPoint(player + direction);
        const glm::vec2 d(b.x - a.x, b.y - a.y);
        if (glm::length(d) > 1e-3f) screenDirection = glm::normalize(d);
    }
    const glm::vec2 screen = world.screenSize();
    const glm::vec2 press(screen.x * 0.5f, screen.y * kJoystickHeightShare);
    const glm::vec2 at = press + screenDirection * kStickReach;
    if (!held_) {
        input.Push({frame, engine::PointerEvent::Kind::Down, press});
        held_ = true;
    }
    input.Push({frame, engine::PointerEvent::Kind::Move, at});
    finger_ = at;
}

void Autoplay::Step(engine::World& world, engine::ScriptedInput& input) {
    const std::uint64_t frame = world.clock().frameCount + 1;
    if (frame < quietUntil_) return;
    FoundByType& found = Found(world);

    PlayerComponent* player = nullptr;
    for (PlayerComponent* p : found.All<PlayerComponent>()) {
        player = p;
        break;
    }
    auto game = Game();
    if (!player || !game) {
        Release(input, frame);
        doing_ = "wait";
        return;
    }
    const glm::vec3 at = player->transform().position();
    TutorialSystem* tutorial = nullptr;
    for (TutorialSystem* t : found.All<TutorialSystem>()) {
        tutorial = t;
        break;
    }

    // The pointing hand shows the button to press.
    if (tutorial) {
        if (engine::Object* button = tutorial->ScreenArrowButton();
            button && button->GetComponent<engine::RectTransform>()) {
            // A price the coins cannot pay: leave the panel rather than tap in vain.
            const auto* label = button->GetComponentInChildren<engine::Text>();
            const auto price = label ? Number(label->text) : std::nullopt;
            const bool upgrade = button->name().find("Upgrade") != std::string::npos;
            if (held_) {  // lift the walking finger first
                Release(input, frame);
                quietUntil_ = frame + 2;
                return;
            }
            const int coinsNow = BarCount(found, ResourceType::Coin);
            // A button that did nothing the last times it was tapped (a hire the house or
            // the squad refuses, a price the label does not show): no use tapping on.
            std::string seen = button->name() + '|' + (label ? label->text : std::string()) + '|' +
                               std::to_string(coinsNow);
            if (seen == handSeen_) {
                ++handTaps_;
            } else {
                handSeen_ = std::move(seen);
                handTaps_ = 0;
            }
            engine::Object* pressed = button;
            if ((upgrade && price && *price > coinsNow) || handTaps_ >= kVainTaps) {
                for (const char* exitName : {"ExitButton", "MainExitButton"})
                    if (engine::Object* exit = ShownButton(world, exitName)) pressed = exit;
            }
            doing_.assign("tap ").append(pressed->name());
            Tap(input, Centre(*pressed), frame);
            return;
        }
    }

    const int coins = BarCount(found, ResourceType::Coin);
    const auto [carried, capacity] = Load(found);
    // Whatever it does this frame, the trace shows the load and the coins after it.
    struct Tail {
        std::string& doing;
        char text[96] = {};  // " (carrying 3/10, 25 coins)": three ints and the words
        char* end = text;
        void Put(const char* words, int value) {
            for (; *words && end < text + sizeof text; ++words) *end++ = *words;
            end = std::to_chars(end, text + sizeof text, value).ptr;
        }
        ~Tail() {
            doing.append(text, end);
            doing += " coins)";
        }
    } tail{doing_};
    tail.Put(" (carrying ", carried);
    tail.Put("/", capacity);
    tail.Put(", ", coins);
    if (carried * 100000 + coins != lastCarried_) {
        if (carried > lastCarried_ / 100000)  // the work gives: a fresh start everywhere
            for (Barren& b : barren_) b.fails = 0;
        lastCarried_ = carried * 100000 + coins;
        lastLoadChange_ = frame;
    }
    const auto left = [&](const engine::Object& work) { return Avoided(work, frame); };
    // When each field was last seen harvested bare.
    for (CultureComponent* field : found.All<CultureComponent>()) {
        auto it = std::find_if(bare_.begin(), bare_.end(),
                               [&](const Bare& b) { return b.field.get() == &field->object(); });
        if (it == bare_.end()) {
            bare_.erase(
                std::remove_if(bare_.begin(), bare_.end(), [](const Bare& b) { return !b.field; }),
                bare_.end());
            bare_.push_back(
                {engine::Ref<engine::Object>(&field->object()), frame, field->CanInteract()});
            it = bare_.end() - 1;
        }
        const bool grown = field->CanInteract();
        if (it->grown && !grown) it->since = frame;
        it->grown = grown;
    }
    // Pressing on for seconds without getting anywhere (wedged between the squad and what
    // it works, or against a wall): that work is left alone for a while, and off it walks.
    if (!held_ || glm::length(Flat(at - movedFrom_)) > 0.5f) {
        movedFrom_ = at;
        movedAt_ = frame;
    } else if (frame - movedAt_ > kWedgedFrames && frame >= stepOffUntil_) {
        if (workGoal_)
            for (int i = 0; i < kBarrenTries; ++i) GaveNothing(*workGoal_, frame);
        const float turn = std::uniform_real_distribution<float>(0.0f, 6.2832f)(random_);
        stepOffTo_ = at + 4.0f * glm::vec3(std::cos(turn), 0.0f, std::sin(turn));
        stepOffUntil_ = frame + 60;
        movedFrom_ = at;
        movedAt_ = frame;
    }
    if (frame < stepOffUntil_) {
        Goal away;
        away.position = stepOffTo_;
        doing_ = "step off";
        WalkTo(world, input, away, at, frame);
        return;
    }

    // An open panel with no hand on it (free play): an upgrade that the coins pay well and
    // that hires at once into a free squad place; else leave.
    auto record = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    const bool freePlace =
        record && static_cast<std::int64_t>(game->Workers.size()) < record->SquadCapacity;
    for (BuildingUpgradeSystem* system : found.All<BuildingUpgradeSystem>()) {
        if (!system->Panel || !system->Panel->activeInHierarchy()) continue;
        engine::Object* upgrade = ShownButton(world, "UpgradeWorkerHouseButton");
        engine::Object* exit = ShownButton(world, "ExitButton");
        if (upgrade && freePlace) {
            const auto* label = upgrade->GetComponentInChildren<engine::Text>();
            const auto price = label ? Number(label->text) : std::nullopt;
            if (price && *price > 0 && *price <= coins / 2) {
                doing_ = "tap UpgradeWorkerHouseButton";
                Tap(input, Centre(*upgrade), frame);
                return;
            }
        }
        if (exit) {
            doing_ = "tap ExitButton";
            Tap(input, Centre(*exit), frame);
            return;
        }
    }
    for (GameScreen* screen : found.All<GameScreen>()) {
        if (!screen->HousePanel || !screen->HousePanel->activeInHierarchy()) continue;
        if (engine::Object* exit = ShownButton(world, "MainExitButton")) {
            doing_ = "tap MainExitButton";
            Tap(input, Centre(*exit), frame);
            return;
        }
    }

    Goal goal;
    // The world arrow shows where to go.
    // A tree or a stone with no woodcutter in the squad to work it (the lesson's hire was
    // left for later): the arrow asks what the squad cannot do, so it plays on its own.
    engine::Object* shown =
        tutorial && tutorial->WorldArrowShown() ? tutorial->WorldArrowTarget() : nullptr;
    if (shown && found.On<ResourceComponent>(*shown) && !found.On<CultureComponent>(*shown) &&
        !HasWoodcutter(found))
        shown = nullptr;
    // Free play's arrow is a hint for a newcomer; the bot's own choices there are sharper.
    if (record && record->tutorialStage == TutorialStage::Wait) shown = nullptr;
    if (shown) {
        if (engine::Object* target = shown) {
            goal.object = target;
            goal.position = target->transform().position();
            if (auto* field = found.On<ResourceComponent>(*target)) {
                goal.arriveRadius = ReachOf(*target);
                // A field harvested bare, or one that gave nothing: the nearest grown one of
                // its kind instead.
                if (!field->CanInteract() || left(*target)) {
                    float best = std::numeric_limits<float>::max();
                    for (ResourceComponent* r : found.All<ResourceComponent>()) {
                        if (r->ResourceType() != field->ResourceType() || !r->CanInteract() ||
                            left(r->object()))
                            continue;
                        const float d = glm::length(Flat(r->transform().position() - at));
                        if (d < best) {
                            best = d;
                            goal.object = &r->object();
                            goal.position = r->transform().position();
                            goal.arriveRadius = ReachOf(r->object());
                        }
                    }
                }
            } else if (found.On<NodeComponent>(*target)) {
                goal.object = nullptr;  // which tile to pay is the player's own choice
            } else {
                goal.arriveRadius = 0.3f;  // a house, the market, the ship: walk right in
                // The arrow counts a load as money, a house takes only coins: sell it first.
                auto* building = found.On<BuildingComponent>(*target);
                auto market = game->Buildings.find(BuildingType::Market);
                if (building && building->Type() != BuildingType::Market && carried > 0 &&
                    market != game->Buildings.end() && market->second) {
                    goal.object = &market->second->object();
                    goal.position = market->second->transform().position();
                }
            }
            if (goal.object) {
                doing_.assign("walk ").append(goal.object->name());
                WalkOrWork(world, input, goal, at, frame);
                return;
            }
        }
    }

    // What the load fetches at the market: each bar's count at its kind's price.
    int loadValue = 0;
    if (record)
        for (const ResourceData& kind : record->ResourceInventory)
            if (kind.Type != ResourceType::Coin)
                loadValue += kind.SellPrice * BarCount(found, kind.Type);

    // Work begun and not finished: what grows back only does so once it is used up, so it is
    // finished before a walk to the market that only the coins ask for.
    bool begun = false;
    for (ResourceComponent* work : found.All<ResourceComponent>())
        begun = begun || (work->CanInteract() && work->hitCounter > 0 && !left(work->object()));

    // Free play: the ship, a tile, the market or a field, in that order of wishes. The ship
    // takes its price a coin at a time while the player stands there: walk over the map to it
    // with enough to pay it off, not with every handful.
    const bool shipWaits = game->Ship && game->Ship->activeInHierarchy();
    const int shipPrice =
        shipWaits && Shown(game->ShipText.get()) ? Number(game->ShipText->text).value_or(0) : 0;
    // Part of the price while nothing else is to be done, when it is worth the walk.
    const bool idle = carried == 0 && !AnyGrown(found, HasWoodcutter(found), left);
    if (shipWaits && coins > 0 &&
        (coins >= shipPrice || (idle && coins * kShipShare >= shipPrice))) {
        goal.object = game->Ship.get();
        goal.position = game->Ship->transform().position();
        goal.arriveRadius = 0.3f;
    } else {
        NodeComponent* cheapest = nullptr;
        int cheapestPrice = std::numeric_limits<int>::max();
        // A locked tile is reached from open ground beside it: a neighbouring square that
        // is walkable ground and no locked tile.
        std::vector<std::pair<NodeComponent*, int>> tiles;
        for (NodeComponent* node : found.All<NodeComponent>()) {
            int price = 0;
            if (Shown(node->PriceText())) price = Number(node->PriceText()->text).value_or(0);
            tiles.push_back({node, price});
        }
        float spacing = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < tiles.size(); ++i)
            for (std::size_t j = i + 1; j < tiles.size(); ++j)
                spacing =
                    std::min(spacing, glm::length(Flat(tiles[i].first->transform().position() -
                                                       tiles[j].first->transform().position())));
        // Reachable: the way there ends against its edge (the obstacle keeps it off the middle).
        // Only the cheapest reachable tile counts, and only while no ship waits and its price
        // is paid by the coins, or by the coins and what the load fetches when that would send
        // it to the market: the tiles are tried cheapest first (the first in the hierarchy
        // among equal prices), and the first reachable one is it.
        if (!shipWaits) {
            const bool sellFor = carried > 0 && carried < capacity && !begun;
            const int affordable = coins + (sellFor ? std::max(loadValue, 0) : 0);
            tilesByPrice_.clear();
            for (std::size_t i = 0; i < tiles.size(); ++i)
                if (tiles[i].second > 0 && tiles[i].second <= affordable) tilesByPrice_.push_back(i);
            std::sort(tilesByPrice_.begin(), tilesByPrice_.end(), [&](std::size_t a, std::size_t b) {
                return tiles[a].second != tiles[b].second ? tiles[a].second < tiles[b].second
                                                          : a < b;
            });
            auto& navigation = world.facility<engine::NavigationWorld>();
            const float half = 0.5f * spacing + 0.4f;
            for (const std::size_t i : tilesByPrice_) {
                const auto [node, price] = tiles[i];
                const glm::vec3 p = node->transform().position();
                if (navigation.CalculatePath(at, p, corners_) != engine::NavPathStatus::Invalid &&
                    !corners_.empty()) {
                    const glm::vec3 end = Flat(corners_.back() - p);
                    if (std::abs(end.x) < half && std::abs(end.z) < half) {
                        cheapestPrice = price;
                        cheapest = node;
                        break;
                    }
                }
            }
        }
        if (!shipWaits && cheapest && coins >= cheapestPrice) {
            goal.object = &cheapest->object();
            goal.position = cheapest->transform().position();
            goal.arriveRadius = 0.5f;
            // Against its edge pays; its middle is behind the obstacle.
            if (auto* solid = cheapest->GetComponent<engine::NavMeshObstacle>())
                goal.squareHalf =
                    0.5f * solid->size.x * cheapest->transform().lossyScale().x + 0.75f;
        } else if (carried > 0 &&
                   (carried >= capacity ||
                    (!begun && shipWaits && coins + loadValue >= shipPrice) ||
                    (!begun && !shipWaits && cheapest && coins + loadValue >= cheapestPrice))) {
            auto market = game->Buildings.find(BuildingType::Market);
            if (market != game->Buildings.end() && market->second) {
                goal.object = &market->second->object();
                goal.position = market->second->transform().position();
                goal.arriveRadius = 0.3f;
            }
        }
        if (!goal.object) {
            // The nearest work: a grown field, or with a woodcutter in the squad a tree or
            // a stone.
            const bool woodcutter = HasWoodcutter(found);
            float best = std::numeric_limits<float>::max();
            for (ResourceComponent* work : found.All<ResourceComponent>()) {
                if (!work->CanInteract() || left(work->object())) continue;
                const bool field = dynamic_cast<CultureComponent*>(work) != nullptr;
                if (!field && !woodcutter) continue;
                // A field pays the whole squad's work: worth a longer walk.
                const float d = glm::length(Flat(work->transform().position() - at)) *
                                (field ? kFieldNearer : 1.0f);
                if (d < best) {
                    best = d;
                    goal.object = &work->object();
                    goal.position = work->transform().position();
                    goal.arriveRadius = field ? 1.0f : ReachOf(work->object());
                }
            }
        }
    }
    if (!goal.object && carried > 0) {  // nothing grown: sell what is carried meanwhile
        auto market = game->Buildings.find(BuildingType::Market);
        if (market != game->Buildings.end() && market->second) {
            goal.object = &market->second->object();
            goal.position = market->second->transform().position();
        }
    }
    if (!goal.object) {
        // Nothing to do but wait: with fields the only work, by the one harvested bare the
        // longest ago, which grows back first.
        const engine::Object* first = nullptr;
        std::uint64_t since = std::numeric_limits<std::uint64_t>::max();
        for (const Bare& b : bare_)
            if (b.field && !b.grown && b.since < since && !HasWoodcutter(found)) {
                since = b.since;
                first = b.field.get();
            }
        const glm::vec3 by = first ? first->transform().position() : at;
        if (!first || glm::length(Flat(by - at)) < 2.0f) {
            Release(input, frame);
            doing_ = "wait";
            return;
        }
        Goal wait;
        wait.position = by;
        wait.arriveRadius = 2.0f;
        doing_.assign("wait by ").append(first->name());
        WalkTo(world, input, wait, at, frame);
        return;
    }
    doing_.assign("walk ").append(goal.object->name()).append(" (free play)");
    WalkOrWork(world, input, goal, at, frame);
}

bool Autoplay::Avoided(const engine::Object& work, std::uint64_t frame) const {
    for (const Barren& b : barren_)
        if (b.object.get() == &work) return frame < b.until;
    return false;
}

int Autoplay::Tries(const engine::Object& work) const {
    for (const Barren& b : barren_)
        if (b.object.get() == &work) return b.fails;
    return 0;
}

void Autoplay::GaveNothing(const engine::Object& work, std::uint64_t frame) {
    auto it = std::find_if(barren_.begin(), barren_.end(),
                           [&](const Barren& b) { return b.object.get() == &work; });
    if (it == barren_.end()) {
        barren_.erase(std::remove_if(barren_.begin(), barren_.end(),
                                     [](const Barren& b) { return !b.object; }),
                      barren_.end());
        barren_.push_back({engine::Ref<engine::Object>(const_cast<engine::Object*>(&work))});
        it = barren_.end() - 1;
    }
    if (++it->fails >= kBarrenTries) {
        it->fails = 0;
        it->until = frame + kBarrenFrames;
    }
}

void Autoplay::StepOff(const Goal& goal, const glm::vec3& player, std::uint64_t frame) {
    glm::vec3 out = Flat(player - goal.position);
    if (glm::length(out) < 0.1f) out = glm::vec3(1.0f, 0.0f, 0.0f);
    // Off to another side each time, so the squad comes back round from elsewhere.
    out = glm::normalize(out);
    const float turn = 1.5708f * static_cast<float>(++stepOffs_ % 4);
    const glm::vec3 turned(out.x * std::cos(turn) - out.z * std::sin(turn), 0.0f,
                           out.x * std::sin(turn) + out.z * std::cos(turn));
    stepOffTo_ = goal.position + turned * 5.0f;
    stepOffUntil_ = frame + 50;
    lastLoadChange_ = frame + 50;
}

void Autoplay::WalkOrWork(engine::World& world, engine::ScriptedInput& input, const Goal& goal,
                          const glm::vec3& player, std::uint64_t frame) {
    FoundByType& found = Found(world);
    const bool resource = goal.object && found.On<ResourceComponent>(*goal.object);
    const bool field = resource || (goal.object && found.On<NodeComponent>(*goal.object));
    workGoal_ = resource ? goal.object : nullptr;
    // A tree or a stone is worked by the woodcutter, who stands where the squad's places
    // round the player put it: lift the finger while it works or touches the work, and
    // otherwise walk to where its place falls against the work.
    if (CharacterComponent* worker = goal.object ? WorkerFor(found, *goal.object) : nullptr) {
        const StateType state =
            worker->FSMComponent ? worker->FSMComponent->GetState() : StateType::Idle;
        const bool busy = state != StateType::Idle && state != StateType::Moving &&
                          state != StateType::Chase && state != StateType::WalkBack;
        if (busy || Touches(*worker, *goal.object, colliders_)) {
            if (!working_) {
                working_ = true;
                workSince_ = frame;
            }
            workSince_ = std::max(workSince_, lastLoadChange_);
            if (frame - workSince_ < kIdleFrames) {
                Release(input, frame);
                return;
            }
            // Nothing came of it: off to another side, and back.
            working_ = false;
            GaveNothing(*goal.object, frame);
            StepOff(goal, player, frame);
            return;
        }
        working_ = false;
        // The squad keeps its places as it walks and stops, so the player stands that place
        // away from a spot against the work: first with the woodcutter between the player and
        // the work, then from either side.
        const glm::vec3 place = Flat(worker->FollowOffset);
        const glm::vec3 n =
            glm::length(place) > 0.1f ? place / glm::length(place) : glm::vec3(1.0f, 0.0f, 0.0f);
        const int tried = Tries(*goal.object) % 3;
        const glm::vec3 across(-n.z, 0.0f, n.x);
        const glm::vec3 side = tried == 0 ? -n : tried == 1 ? across : -across;
        Goal stand;
        stand.position = goal.position + side * WorkReach(*goal.object, colliders_) - place;
        stand.position.y = player.y;
        stand.arriveRadius = 0.3f;
        const bool standing = glm::length(Flat(stand.position - player)) < 0.6f;
        if (!standing) {
            lastLoadChange_ = std::max(lastLoadChange_, frame);
        } else if (frame - lastLoadChange_ > kIdleFrames) {
            GaveNothing(*goal.object, frame);  // the axe does not reach it from here
            StepOff(goal, player, frame);
        }
        WalkTo(world, input, stand, player, frame);
        return;
    }
    const glm::vec3 to = Flat(goal.position - player);
    const bool there = glm::length(to) < goal.arriveRadius ||
                       (goal.squareHalf > 0.0f && std::abs(to.x) < goal.squareHalf &&
                        std::abs(to.z) < goal.squareHalf);
    if (field && there && frame - lastLoadChange_ > kIdleFrames) {
        if (resource) GaveNothing(*goal.object, frame);
        StepOff(goal, player, frame);
    }
    if (!there) lastLoadChange_ = std::max(lastLoadChange_, frame);
    WalkTo(world, input, goal, player, frame);
}

}  // namespace game
