/*
 * Drives the game with seeded random touches and checks its state for broken rules. Step is a
 * small state machine run for each coming frame: while act_ is None a roll may start a drag, a
 * hold or a run of taps, and later calls carry it on and close it with an Up. The position, the
 * held flag and the end frame or step count live in members between calls. CheckInvariants works
 * apart from the touches, reading the player, the squad and the stored save, and returns the first
 * problem it meets.
 */
#include "game/autoplay/monkey.h"

#include <algorithm>
#include <vector>

#include "engine/content/json_utility.h"
#include "engine/core/world.h"
#include "engine/platform/scripted_input.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character_component.h"
#include "game/characters/character_state.h"
#include "game/characters/fsm_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_data.h"
#include "game/model/player_data.h"

namespace game {
namespace {

// Must match the key the game saves under: with no entry there, CheckInvariants passes over the
// save check.
constexpr const char* kSaveKey = "saveKey";

// A save text with every reference to a scene object as {"instanceID":0}: references name
// objects of the run that wrote them and never read back.
std::string WithoutReferences(const std::string& text) {
    static const std::string key = "\"instanceID\":";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (true) {
        const std::size_t at = text.find(key, i);
        if (at == std::string::npos) break;
        // Copies up to and including the key, writes 0, then skips the old digits and minus sign,
        // so "instanceID":-48 becomes "instanceID":0. The next search starts after the number.
        out.append(text, i, at + key.size() - i);
        out += '0';
        i = at + key.size();
        while (i < text.size() && (text[i] == '-' || (text[i] >= '0' && text[i] <= '9'))) ++i;
    }
    out.append(text, i, std::string::npos);
    return out;
}

}  // namespace

Monkey::Monkey(std::uint64_t seed) : random_(seed) {}

void Monkey::Step(engine::World& world, engine::ScriptedInput& input) {
    // Touches are stamped for the frame about to run, one past the current count; actUntil_ is on
    // the same scale.
    const std::uint64_t frame = world.clock().frameCount + 1;
    const glm::vec2 screen = world.screenSize();
    auto uniform = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(random_);
    };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random_); };
    auto push = [&](engine::PointerEvent::Kind kind, glm::vec2 p) {
        input.Push({frame, kind, p});
        ++events_;
    };

    // A running act returns from its case even on the frame that ends it, so the next act's Down
    // comes in a later call than this one's Up.
    switch (act_) {
        case Act::Drag:
            if (frame < actUntil_) {
                // The direction changes on about one frame in twenty, which bends a long drag into
                // several straight runs.
                if (chance(0.05)) velocity_ = {uniform(-12, 12), uniform(-12, 12)};
                // The last pixel is size - 1, so a drag that reaches an edge slides along it
                // instead of leaving the screen.
                at_ = glm::clamp(at_ + velocity_, glm::vec2(0.0f), screen - 1.0f);
                push(engine::PointerEvent::Kind::Move, at_);
                return;
            }
            push(engine::PointerEvent::Kind::Up, at_);
            held_ = false;
            act_ = Act::None;
            return;
        case Act::Hold:
            // A hold pushes nothing between its Down and its Up, so the finger stays down without
            // a Move.
            if (frame < actUntil_) return;
            push(engine::PointerEvent::Kind::Up, at_);
            held_ = false;
            act_ = Act::None;
            return;
        case Act::Taps:
            // tapsLeft_ counts steps, not taps. With 2, the run may be one press released a step
            // later, two taps of one frame each, or one such tap and a press still down.
            if (tapsLeft_-- > 0) {
                // Down and up in one frame, or a press released at the next: both are taps.
                if (held_) {
                    push(engine::PointerEvent::Kind::Up, at_);
                    held_ = false;
                } else {
                    push(engine::PointerEvent::Kind::Down, at_);
                    held_ = true;
                    if (chance(0.5)) {
                        push(engine::PointerEvent::Kind::Up, at_);
                        held_ = false;
                    }
                }
                return;
            }
            // Lifts a press that the last step left down; without it the next act would push a
            // second Down with no Up between.
            if (held_) push(engine::PointerEvent::Kind::Up, at_);
            held_ = false;
            act_ = Act::None;
            return;
        case Act::None:
            break;
    }

    // An idle frame starts an act with a chance of 0.3, so the wait averages a little over three
    // frames.
    if (!chance(0.3)) return;  // a pause between acts
    const double pick = uniform(0.0f, 1.0f);
    if (pick < 0.45) {
        // A drag: anywhere, mostly in the joystick's part; a frame to seconds long.
        act_ = Act::Drag;
        // Four in five drags start below 40% of the height and the rest at any height, so about
        // 92% (0.8 + 0.2 * 0.6) start in that lower part.
        at_ = {uniform(0, screen.x - 1),
               chance(0.8) ? uniform(screen.y * 0.4f, screen.y - 1) : uniform(0, screen.y - 1)};
        velocity_ = {uniform(-12, 12), uniform(-12, 12)};
        // The end frame is at least one ahead. Started at frame 100 with a draw of 5.7, the drag
        // moves on frames 101 to 104 and lifts on 105.
        actUntil_ =
            frame + static_cast<std::uint64_t>(chance(0.3) ? uniform(1, 10) : uniform(10, 400));
        push(engine::PointerEvent::Kind::Down, at_);
        held_ = true;
    } else if (pick < 0.55) {
        act_ = Act::Hold;
        at_ = {uniform(0, screen.x - 1), uniform(0, screen.y - 1)};
        actUntil_ = frame + static_cast<std::uint64_t>(uniform(60, 600));
        push(engine::PointerEvent::Kind::Down, at_);
        held_ = true;
    } else {
        // Taps, a burst of them at times: on a button on the screen or anywhere.
        act_ = Act::Taps;
        tapsLeft_ = chance(0.3) ? static_cast<int>(uniform(3, 12)) : 2;
        std::vector<engine::RectTransform*> buttons;
        for (engine::Button* b : world.FindObjectsOfType<engine::Button>())
            if (auto* r = b->GetComponent<engine::RectTransform>()) buttons.push_back(r);
        if (!buttons.empty() && chance(0.6)) {
            const auto* r =
                buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random_)];
            const engine::UiRect rect = r->ScreenRect();
            // The distribution needs its lower bound not above the upper one. For a button from 10
            // to 10.5, max - 1 would give 9.5, so the bound is raised back to 10.
            at_ = {uniform(rect.min.x, std::max(rect.min.x, rect.max.x - 1)),
                   uniform(rect.min.y, std::max(rect.min.y, rect.max.y - 1))};
        } else {
            at_ = {uniform(0, screen.x - 1), uniform(0, screen.y - 1)};
        }
    }
}

std::string Monkey::CheckInvariants(const engine::World& world) {
    auto player = Tessam::Bootstrap::LastItemToInject<Tessam::PlayerData>();
    auto game = Tessam::Bootstrap::LastItemToInject<Tessam::GameData>();
    // With no player data there is nothing to check yet, which counts as no problem.
    if (!player) return {};
    std::int32_t carried = 0;
    for (const ResourceData& r : player->ResourceInventory) {
        if (r.Count < 0)
            return std::string(engine::EnumName(r.Type)) + " count " + std::to_string(r.Count) +
                   " is below 0";
        // Coins are checked for going below 0 but take no room in the load.
        if (r.Type != ResourceType::Coin) carried += r.Count;
    }
    // A capacity of 0 or less switches this check off.
    if (player->AllInventoryCapacity > 0 && carried > player->AllInventoryCapacity)
        return "carried " + std::to_string(carried) + " is above the capacity " +
               std::to_string(player->AllInventoryCapacity);
    if (game) {
        for (const auto& member : game->Workers) {
            if (!member || !member->FSMComponent) continue;
            const StateType state = member->FSMComponent->GetState();
            const auto& states = member->FSMComponent->states;
            const bool known = std::any_of(states.begin(), states.end(),
                                           [&](const auto& s) { return s && s->Type() == state; });
            if (!known)
                return std::string(engine::EnumName(member->Type)) + " is in state " +
                       engine::EnumName(state) + ", which its machine does not have";
        }
    }
    (void)world;
    engine::Preferences& store = engine::Preferences::Current();
    if (!store.HasKey(kSaveKey)) return {};
    std::string text = store.GetString(kSaveKey);
    // A text that already passed is not parsed again. lastSave_ is set only after every check
    // below succeeds, so a broken save is reported on each call until it changes.
    if (text == lastSave_) return {};
    Tessam::PlayerData back;
    const engine::OverwriteResult read = engine::JsonUtility::FromJsonOverwrite(text, back);
    if (!read.parsed) return "the save is not a JSON record: " + read.error;
    if (!read.warnings.empty())
        return "the save has a key of the wrong kind: " + read.warnings.front();
    // The record is written out again and compared as text, so a value lost or altered in reading
    // shows up. References are blanked on both sides, since their ids would differ without
    // anything being wrong.
    if (WithoutReferences(engine::JsonUtility::ToJson(back)) != WithoutReferences(text))
        return "the save does not read back to the same values";
    lastSave_ = std::move(text);
    return {};
}

}  // namespace game
