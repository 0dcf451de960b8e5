/*
 * Keeps the squad, the saved roster and the icons on screen in step. Hire requests arrive as
 * signals: CreateWorker checks the limits, takes or builds a worker, records it and refreshes the
 * labels. Deaths arrive as another signal and share DeleteWorker with dismissals; a dismissal also
 * removes the roster entry, while a death leaves it. At start the roster is replayed through the
 * same hire signal, with a flag that stops entries being added twice. After each hire a delayed
 * routine refills the store of ready copies.
 */
#include "game/buildings/workers_hiring_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/ui/grid_layout_group.h"
#include "game/characters/enemy_component.h"
#include "game/characters/fsm_component.h"
#include "game/framework/bootstrap.h"
#include "game/model/game_signals.h"
#include "game/support/my.h"

namespace {

// Null references are skipped, so the result counts living members of the kind even when the list
// still holds dead entries.
std::int32_t CountOfKind(const std::vector<engine::Ref<CharacterComponent>>& squad,
                         CharacterType type) {
    std::int32_t count = 0;
    for (const auto& member : squad)
        if (member && member->Type == type) ++count;
    return count;
}

// A kind's name as the messages write it: "SOLDIER".
std::string KindName(CharacterType type) {
    std::string name = engine::EnumName(type);
    // The parameter is an unsigned char because std::toupper is undefined for negative values
    // other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

}  // namespace

BuildingType WorkersHiringSystem::HouseOf(CharacterType type) {
    switch (type) {
        case CharacterType::Farmer:
            return BuildingType::FarmerHouse;
        case CharacterType::Carrier:
            return BuildingType::CarrierHouse;
        case CharacterType::Woodcutter:
            return BuildingType::WoodcutterHouse;
        case CharacterType::Soldier:
            return BuildingType::SoldierHouse;
        // Market doubles as "no house": kinds such as the player or an enemy cannot be hired, and
        // OnInit skips them on this value.
        default:
            return BuildingType::Market;
    }
}

void WorkersHiringSystem::OnInit() {
    engine::Signals::Get<OnHiringButtonClick>().Subscribe<&WorkersHiringSystem::CreateWorker>(
        *this);
    subscribed = true;
    for (const auto& worker : workers)
        if (worker) workersStorage[worker->Type] = worker;
    // NEXT skips the level once the skip panel's SKIP confirms it (where the screen has one).
    if (screen && screen->SkipPanel && screen->SkipButton) {
        screen->SkipButton->onClick.AddListener([this] { Restart(); });
    } else if (screen && screen->RestartButton) {
        screen->RestartButton->onClick.AddListener([this] { Restart(); });
    }
    for (const auto& button : HireButtons())
        if (button && !game->Buildings.contains(button->BType)) button->object().SetActive(false);
    engine::Signals::Get<OnCharacterDead>().Subscribe<&WorkersHiringSystem::DeleteWorker>(*this);
    engine::Signals::Get<OnBuildingCollide>().Subscribe<&WorkersHiringSystem::SetHireButtonsTexts>(
        *this);

    // A copy: the replayed requests do not add to the roster, but a handler might.
    const std::vector<CharacterType> roster = player->HiredWorkers;
    for (CharacterType type : roster) {
        const BuildingType house = HouseOf(type);
        if (house == BuildingType::Market) continue;
        // The false flag marks a replay: the roster is not appended to, and a refusal shows no
        // message. An entry over the current limits brings no worker but stays in the roster.
        engine::Signals::Get<OnHiringButtonClick>().Dispatch(type, house, false);
    }
    // Done after the replay, so the store is filled for the next hire and not for workers who are
    // being placed now.
    KeepReady();
}

void WorkersHiringSystem::OnDestroy() {
    if (!subscribed) return;
    engine::Signals::Get<OnHiringButtonClick>().Unsubscribe<&WorkersHiringSystem::CreateWorker>(
        *this);
    engine::Signals::Get<OnCharacterDead>().Unsubscribe<&WorkersHiringSystem::DeleteWorker>(*this);
    engine::Signals::Get<OnBuildingCollide>()
        .Unsubscribe<&WorkersHiringSystem::SetHireButtonsTexts>(*this);
}

const std::vector<engine::Ref<HireButtonComponent>>& WorkersHiringSystem::HireButtons() {
    // The search runs once, on the first call that finds the panel present. The flag is separate
    // from the list, so a panel without buttons is not searched again.
    if (!hireButtonsFound && screen && screen->HousePanel) {
        hireButtonsFound = true;
        for (HireButtonComponent* button :
             screen->HousePanel->GetComponentsInChildren<HireButtonComponent>(true))
            hireButtons.emplace_back(button);
    }
    return hireButtons;
}

// Scatters new workers around the spawn point, or around the house when it has none. The offset
// follows the house's own axes: a = 1 and b = -2 place the worker one unit forward and two units
// against the house's right direction.
glm::vec3 WorkersHiringSystem::HirePosition(const BuildingComponent& house) const {
    const float a = My::Ran(-0.5f, 2.0f);
    const float b = My::Ran(-2.0f, 2.0f);
    const engine::Transform& building = house.transform();
    const engine::Transform* spawn = house.SpawnPoint();
    return (spawn ? spawn->position() : building.position()) + a * building.forward() +
           b * building.right();
}

void WorkersHiringSystem::KeepReady() {
    for (const auto& [kind, prototype] : workersStorage) {
        auto house = game->Buildings.find(HouseOf(kind));
        // A kind with no template or no house in this level could not be hired, so no copy is made
        // for it.
        if (!prototype || house == game->Buildings.end() || !house->second) continue;
        const engine::Transform* spawn = house->second->SpawnPoint();
        ready_.KeepWorker(*prototype,
                          spawn ? spawn->position() : house->second->transform().position(),
                          player, game);
    }
    if (workerIcon && screen && screen->WorkerButtonHolder)
        ready_.KeepIcon(*workerIcon, screen->WorkerButtonHolder->transform(),
                        [this](WorkerIconComponent& icon) { WireIcon(icon); });
    // Room for the next hire's entries, so that appending takes nothing from the heap.
    auto roomForOne = [](auto& list) {
        // Grows only a full list: one with 8 entries and room for 8 gets room for 16, so the next
        // append does not reallocate.
        if (list.size() == list.capacity()) list.reserve(list.size() + 8);
    };
    roomForOne(game->Workers);
    roomForOne(player->HiredWorkers);
    if (screen) roomForOne(screen->WorkersIcons);
}

engine::Routine WorkersHiringSystem::KeepReadyLater() {
    // The frame after a hire still carries its save and its worker's first steps.
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    // Calling this after several hires in a row does no harm, because a kind that already has a
    // kept worker is skipped, and so is the icon.
    KeepReady();
}

// The house's level is the number of its workers who may live at once: at level 2 a second worker
// is allowed and a third is refused. A house without an entry allows none.
bool WorkersHiringSystem::CheckWorkerHiringLimit(CharacterType type,
                                                 BuildingType buildingType) const {
    const std::int32_t alive = CountOfKind(game->Workers, type);
    for (const WorkerHouseUpgradeData& entry : player->UpgradeData)
        if (entry.Type == buildingType) return alive < entry.UpgradeLevel;
    return false;
}

void WorkersHiringSystem::CreateWorker(CharacterType characterType, BuildingType buildingType,
                                       bool add) {
    auto house = game->Buildings.find(buildingType);
    auto prototype = workersStorage.find(characterType);
    // A hire needs a free squad place, a free place at the house's level and the house itself in
    // the level. The squad size is compared with the whole capacity, so the player's entry takes a
    // place too.
    const bool granted = static_cast<std::int32_t>(game->Workers.size()) < player->SquadCapacity &&
                         CheckWorkerHiringLimit(characterType, buildingType) &&
                         house != game->Buildings.end() && house->second;
    if (granted) {
        // Checked after the limits, so a missing template raises an error only for a hire that
        // would otherwise succeed.
        if (prototype == workersStorage.end() || !prototype->second)
            throw std::out_of_range("WorkersHiringSystem: no worker template for " +
                                    engine::EnumName(characterType));
        const glm::vec3 at = HirePosition(*house->second);
        const glm::quat rotation = prototype->second->transform().rotation();
        WorkerComponent* worker = ready_.TakeWorker(characterType, at, rotation);
        // The fallback covers a second hire before the store is refilled, and templates that are
        // never kept. Both ways give a worker set up by the same Make.
        if (!worker) worker = &ReadyWorkers::Make(*prototype->second, at, rotation, player, game);
        game->Workers.push_back(engine::Ref<CharacterComponent>(worker));
        player->AllInventoryCapacity += worker->InventoryCapacity;
        CreateWorkerIcon(characterType);
        // A dead worker's entry stays in the roster to bring him back at the next start;
        // one hired in his place takes that entry instead of adding another.
        auto& roster = player->HiredWorkers;
        // The new worker is already in the squad count. With two soldiers in the roster and one
        // fallen, a replacement brings the living to 2, and 2 < 2 adds nothing. A true third
        // soldier gives 2 < 3 and is added.
        if (add && std::count(roster.begin(), roster.end(), characterType) <
                       CountOfKind(game->Workers, characterType))
            roster.push_back(characterType);
        engine::Signals::Get<UpdateInventory>().Dispatch();
        StartRoutine(KeepReadyLater());  // whatever the hire took from what was kept
    } else if (add) {
        SayWhyNobodyCame(characterType, buildingType);
    }
    // Runs after a refusal too, so the labels and the price always match the current squad.
    SetHireButtonsTexts();
}

void WorkersHiringSystem::SayWhyNobodyCame(CharacterType kind, BuildingType house) {
    if (!screen) return;
    const std::string name = KindName(kind);
    // The tests follow the order used in CreateWorker, so a full squad is named first even when
    // the house's limit is also reached. A refusal because the house is absent shows no message.
    if (static_cast<std::int32_t>(game->Workers.size()) >= player->SquadCapacity) {
        const bool inMainHouse = screen->HousePanel && screen->HousePanel->activeInHierarchy();
        screen->ShowMessage("SQUAD FULL: NO " + name + " CAME",
                            inMainHouse ? "BUY A SQUAD PLACE HERE FIRST"
                                        : "BUY A SQUAD PLACE IN THE MAIN HOUSE");
    } else if (!CheckWorkerHiringLimit(kind, house)) {
        // The enum's name serves as a fallback when no config gives the house a name.
        std::string houseName = engine::EnumName(house);
        for (const BuildingConfig& config : game->WorkersConfigs)
            if (config.buildingType == house && !config.name.empty()) houseName = config.name;
        screen->ShowMessage("EVERY " + name + " IS HIRED", "UPGRADE THE " + houseName + " FOR MORE");
    }
}

void WorkersHiringSystem::SetHireButtonsTexts(bool, BuildingType) {
    // Sent before the labels are written. It makes the main house refresh its price and squad
    // text, after which an open worker-house panel puts its own price back. The two parameters are
    // ignored; they let this method answer the building-collide signal.
    engine::Signals::Get<SignalUpdateGroupCapacity>().Dispatch();
    for (const auto& button : HireButtons()) {
        if (!button || !button->object().activeSelf() || !button->text) continue;
        // A house without an entry keeps the limit 0, so its label reads, for example, "0/0".
        std::int32_t limit = 0;
        for (const WorkerHouseUpgradeData& entry : player->UpgradeData)
            if (entry.Type == button->BType) limit = entry.UpgradeLevel;
        button->text->text =
            std::to_string(CountOfKind(game->Workers, button->Type)) + "/" + std::to_string(limit);
    }
}

void WorkersHiringSystem::CreateWorkerIcon(CharacterType characterType) {
    if (!workerIcon || !screen || !screen->WorkerButtonHolder) return;
    WorkerIconComponent* icon = ready_.TakeIcon();
    if (!icon) {
        icon = &ReadyWorkers::MakeIcon(*workerIcon, screen->WorkerButtonHolder->transform());
        // A kept icon was wired when it was made. Wiring it again would add a second listener, and
        // one click would then dismiss two workers.
        WireIcon(*icon);
    }
    icon->InitIcon(characterType);
    for (const BuildingConfig& config : game->WorkersConfigs) {
        if (config.characterType != characterType) continue;
        if (icon->Image) icon->Image->sprite = config.CharacterPic;
        break;
    }
    // Listed before the resize, because the resize counts only icons found in this list.
    screen->WorkersIcons.push_back(icon);
    WorkerButtonHolderResize();
}

void WorkersHiringSystem::WireIcon(WorkerIconComponent& icon) {
    if (!icon.Button) return;
    engine::Ref<WorkerIconComponent> self = icon;
    icon.Button->onClick.AddListener([this, self] {
        // The kind is read at the click and not captured, because a kept icon is wired before its
        // kind is known. The reference is tested in case the icon has been destroyed.
        if (self) DeleteWorkerByType(self->CharacterType);
    });
}

void WorkersHiringSystem::WorkerButtonHolderResize() {
    if (!screen || !screen->WorkerButtonHolder) return;
    engine::RectTransform& holder = *screen->WorkerButtonHolder;
    float cell = 0.0f;
    if (auto* grid = holder.GetComponent<engine::GridLayoutGroup>())
        cell = grid->cellSize.y + grid->spacing.y;
    // The icons destroyed this frame are still children until the frame ends.
    std::size_t children = 0;
    for (engine::Transform* child : holder.transform().children())
        if (auto* icon = child->object().GetComponent<WorkerIconComponent>();
            !icon ||
            std::find(screen->WorkersIcons.begin(), screen->WorkersIcons.end(),
                      engine::Ref<WorkerIconComponent>(icon)) != screen->WorkersIcons.end())
            ++children;
    // Three icons fill a row, and a started row counts whole: 7 children make 3 rows. With a cell
    // of 200 that gives a height of 600, while 3 children would need 200 and get the minimum of
    // 532.
    const float rows = std::ceil(static_cast<float>(children) / 3.0f);
    holder.sizeDelta.y = std::max(532.0f, cell * rows);
}

void WorkersHiringSystem::DeleteWorkerByType(CharacterType type) {
    auto member = std::find_if(game->Workers.begin(), game->Workers.end(),
                               [&](const auto& m) { return m && m->Type == type; });
    auto& roster = player->HiredWorkers;
    // One entry goes even when no living worker of the kind is found; otherwise the replay at the
    // next start would bring that worker back.
    if (auto entry = std::find(roster.begin(), roster.end(), type); entry != roster.end())
        roster.erase(entry);
    // Tells DeleteWorker that this is a dismissal, so it does not announce that the worker fell.
    dismissing = true;
    if (member != game->Workers.end()) DeleteWorker(member->get());
    dismissing = false;
    // The dismissal is part of the progress: saved at once, or the worker would be placed
    // again at the next start.
    Tessam::Bootstrap::SaveGame();
}

// Serves both the death signal and dismissals, and the kind decides the outcome: enemies and
// workers are destroyed, the player is healed and sent home. The saved roster is not touched here,
// so a fallen worker returns at the next start.
void WorkersHiringSystem::DeleteWorker(CharacterComponent* component) {
    if (!component) return;
    engine::World& world = engine::World::Current();
    switch (component->Type) {
        case CharacterType::Enemy: {
            auto& enemies = game->Enemies;
            // Taken off the list before the object is destroyed, so that code walking the enemies
            // no longer meets it.
            enemies.erase(std::remove_if(enemies.begin(), enemies.end(),
                                         [&](const auto& e) {
                                             return static_cast<CharacterComponent*>(e.get()) ==
                                                    component;
                                         }),
                          enemies.end());
            world.Destroy(component->object());
            break;
        }
        case CharacterType::Farmer:
        case CharacterType::Carrier:
        case CharacterType::Woodcutter:
        case CharacterType::Soldier: {
            if (screen) {
                auto& icons = screen->WorkersIcons;
                // Icons belong to a kind, not to a particular worker, so the first one of the same
                // kind is removed.
                auto icon = std::find_if(icons.begin(), icons.end(), [&](const auto& i) {
                    return i && i->CharacterType == component->Type;
                });
                if (icon != icons.end()) {
                    if (*icon) world.Destroy((*icon)->object());
                    icons.erase(icon);
                }
            }
            auto& squad = game->Workers;
            if (auto at = std::find(squad.begin(), squad.end(),
                                    engine::Ref<CharacterComponent>(component));
                at != squad.end())
                squad.erase(at);
            // The object lasts until the frame ends, so the component's kind can still be read for
            // the message below.
            world.Destroy(component->object());
            WorkerButtonHolderResize();
            // Needs the squad entry gone already, so the "hired/limit" labels and the squad text
            // show the smaller number.
            SetHireButtonsTexts();
            if (!dismissing && screen) {
                screen->ShowMessage("YOUR " + KindName(component->Type) + " FELL",
                                    "HIRE ANOTHER IN THE MAIN HOUSE");
            }
            break;
        }
        case CharacterType::Player: {
            // The player is never destroyed or taken out of the squad. Health is restored even
            // when the level has no main house, in which case he stays where he is.
            component->Health = component->StartingHealth();
            auto house = game->Buildings.find(BuildingType::MainHouse);
            if (house != game->Buildings.end() && house->second) {
                const engine::Transform* spawn = house->second->SpawnPoint();
                const glm::vec3 at =
                    spawn ? spawn->position() : house->second->transform().position();
                if (component->Agent) {
                    // A character with an agent is moved through it; the transform is set directly
                    // only when there is none.
                    component->Agent->Warp(at);
                } else {
                    component->transform().SetPosition(at);
                }
            }
            component->ShowHealthBar();
            if (screen) screen->ShowMessage("DEFEATED!", "BACK AT THE MAIN HOUSE, HEALED");
            break;
        }
    }
}

// Moves on to the next level. The hired roster is left as it is, so the squad is requested again
// when the next level starts.
void WorkersHiringSystem::Restart() {
    player->Level += 1;
    // The next level's ship asks its own price, whatever was left of this one's.
    player->ShipPrice = 0;
    // Its tiles are the next level's own, at their authored prices.
    player->NodeInt.clear();
    // Written after all three changes and before the restart, so the saved record already
    // describes the new level.
    Tessam::Bootstrap::SaveGame();
    // Drops the old scene's subscriptions before the restart, so its handlers do not answer
    // signals sent by the new one.
    engine::Signals::Clear();
    Tessam::Bootstrap::GameRestart(0);
}
