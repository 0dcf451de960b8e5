/*
 * Brings a loaded progress record back within the limits the game can hold, and describes each
 * change in one line. RepairPlayerData goes through the fields in turn and hands one Repairs
 * collector to the helpers, so the lines come out in the order of the checks. Bad list entries are
 * dropped or merged, while single numbers are moved to the nearest bound. An empty result means
 * that nothing was changed, which PlayerSave::Load relies on when it decides whether to keep the
 * original text.
 */
#include "game/model/save_repair.h"

#include <algorithm>

#include "engine/core/enum_names.h"

namespace Tessam {
namespace {

// The saved number may match no enumerator, so it is checked as an integer. TypesCount is the
// number of kinds and not a kind itself, hence the strict upper bound.
bool IsResourceKind(ResourceType type) {
    const auto v = static_cast<std::int32_t>(type);
    return v >= 0 && v < static_cast<std::int32_t>(ResourceType::TypesCount);
}

// Market and MainHouse serve as the lowest and highest values; a building type added outside that
// range would have its saved upgrades dropped.
bool IsBuildingType(BuildingType type) {
    const auto v = static_cast<std::int32_t>(type);
    return v >= static_cast<std::int32_t>(BuildingType::Market) &&
           v <= static_cast<std::int32_t>(BuildingType::MainHouse);
}

// AttackEnemy serves as the last stage, so a stage added after it must replace it here, or saves
// at that stage go back to the first one.
bool IsTutorialStage(TutorialStage stage) {
    const auto v = static_cast<std::int32_t>(stage);
    return v >= 0 && v <= static_cast<std::int32_t>(TutorialStage::AttackEnemy);
}

// Workers come from the four worker houses; the player and enemies are never hired.
bool IsHireable(CharacterType type) {
    switch (type) {
        case CharacterType::Farmer:
        case CharacterType::Carrier:
        case CharacterType::Woodcutter:
        case CharacterType::Soldier:
            return true;
        default:
            return false;
    }
}

std::string Number(std::int64_t v) {
    return std::to_string(v);
}

// Gathers the notes of one repair run. Code that changes a value without Bound has to call Note
// itself, or the change goes unreported.
class Repairs {
public:
    // Keeps `value` within [low, kMaxAmount], noting a change under `field`.
    void Bound(std::int32_t& value, const std::string& field, std::int32_t low = 0) {
        // A Level of -5 becomes 0 and is noted as "Level: -5 is out of range, 0 kept"; a value
        // already in range adds no line.
        const std::int32_t bounded = std::clamp(value, low, kMaxAmount);
        if (bounded == value) return;
        Note(field + ": " + Number(value) + " is out of range, " + Number(bounded) + " kept");
        value = bounded;
    }
    void Note(std::string line) { lines.push_back(std::move(line)); }

    std::vector<std::string> lines;
};

void RepairInventory(std::vector<ResourceData>& inventory, Repairs& r) {
    std::vector<ResourceData> kept;
    kept.reserve(inventory.size());
    for (std::size_t i = 0; i < inventory.size(); ++i) {
        ResourceData& record = inventory[i];
        // The index is the position in the saved list, not in the repaired one, so the note can be
        // matched with the text kept aside.
        const std::string field = "ResourceInventory[" + Number(static_cast<std::int64_t>(i)) + "]";
        if (!IsResourceKind(record.Type)) {
            r.Note(field + ": unknown kind " + Number(static_cast<std::int32_t>(record.Type)) +
                   ", record dropped");
            continue;
        }
        // Bounding comes before merging, so a negative count cannot lower the first record's:
        // counts of 7 and -3 merge to 7, not 4.
        r.Bound(record.Count, field + ".Count");
        r.Bound(record.SellPrice, field + ".SellPrice");
        auto first = std::find_if(kept.begin(), kept.end(),
                                  [&](const ResourceData& k) { return k.Type == record.Type; });
        if (first != kept.end()) {
            // Only the count is carried over; the name, icon and price of the first record stay.
            first->Count = SaturatingAdd(first->Count, record.Count);
            r.Note(field + ": a second " + engine::EnumName(record.Type) +
                   " record, merged into the first (count " + Number(first->Count) + ")");
            continue;
        }
        // Moving empties the old record, which is fine because the whole list is replaced after
        // the loop.
        kept.push_back(std::move(record));
    }
    inventory = std::move(kept);
}

void RepairUpgrades(std::vector<WorkerHouseUpgradeData>& upgrades, Repairs& r) {
    std::vector<WorkerHouseUpgradeData> kept;
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        WorkerHouseUpgradeData entry = upgrades[i];
        const std::string field = "UpgradeData[" + Number(static_cast<std::int64_t>(i)) + "]";
        if (!IsBuildingType(entry.Type)) {
            r.Note(field + ": unknown building type " +
                   Number(static_cast<std::int32_t>(entry.Type)) + ", entry dropped");
            continue;
        }
        r.Bound(entry.UpgradeLevel, field + ".UpgradeLevel");
        auto first = std::find_if(kept.begin(), kept.end(), [&](const WorkerHouseUpgradeData& k) {
            return k.Type == entry.Type;
        });
        if (first != kept.end()) {
            // Levels are not added up: 2 and 5 merge to 5, so a repeated entry cannot raise the
            // upgrade price beyond that of its highest level.
            first->UpgradeLevel = std::max(first->UpgradeLevel, entry.UpgradeLevel);
            r.Note(field + ": a second " + engine::EnumName(entry.Type) +
                   " entry, merged into the first (level " + Number(first->UpgradeLevel) + ")");
            continue;
        }
        kept.push_back(entry);
    }
    upgrades = std::move(kept);
}

}  // namespace

std::vector<std::string> RepairPlayerData(PlayerData& data) {
    Repairs r;
    r.Bound(data.Level, "Level");
    RepairInventory(data.ResourceInventory, r);
    RepairUpgrades(data.UpgradeData, r);

    constexpr auto kKinds = static_cast<std::size_t>(ResourceType::TypesCount);
    // Only a list that is too long is changed; a shorter one passes as it is, so its length still
    // has to be checked before indexing by kind.
    if (data.ResourcesOpened.size() > kKinds) {
        r.Note(
            "ResourcesOpened: " + Number(static_cast<std::int64_t>(data.ResourcesOpened.size())) +
            " entries, cut to " + Number(kKinds));
        data.ResourcesOpened.resize(kKinds);
    }
    // These two totals are only bounded, not recalculated from the squad or the inventory records.
    r.Bound(data.AllInventoryCapacity, "AllInventoryCapacity");
    r.Bound(data.CurrentResourceCount, "CurrentResourceCount");

    // Cutting first also limits the loop below, which could otherwise add a note for every surplus
    // tile.
    if (data.NodeInt.size() > kMaxTiles) {
        r.Note("NodeInt: " + Number(static_cast<std::int64_t>(data.NodeInt.size())) +
               " tiles, more than a level has; cut to " + Number(kMaxTiles));
        data.NodeInt.resize(kMaxTiles);
    }
    // Tiles may go down to -1, unlike the other amounts: -1 is kept as it is, and -7 becomes -1.
    for (std::size_t i = 0; i < data.NodeInt.size(); ++i)
        r.Bound(data.NodeInt[i], "NodeInt[" + Number(static_cast<std::int64_t>(i)) + "]", -1);

    r.Bound(data.SquadCapacity, "SquadCapacity");
    if (!IsTutorialStage(data.tutorialStage)) {
        r.Note("tutorialStage: " + Number(static_cast<std::int32_t>(data.tutorialStage)) +
               " is no stage, the first stage kept");
        data.tutorialStage = TutorialStage::SellWheatForFarmer;
    }
    r.Bound(data.ShipPrice, "ShipPrice");

    std::vector<CharacterType> hired;
    for (std::size_t i = 0; i < data.HiredWorkers.size(); ++i) {
        const CharacterType type = data.HiredWorkers[i];
        if (!IsHireable(type)) {
            r.Note("HiredWorkers[" + Number(static_cast<std::int64_t>(i)) +
                   "]: " + Number(static_cast<std::int32_t>(type)) + " is no worker kind, dropped");
        } else if (hired.size() == kMaxHired) {
            // Exactly kMaxHired workers pass without a note. The first one beyond that adds a
            // single line and ends the loop, so the earliest hires are the ones that stay.
            r.Note("HiredWorkers: more than " + Number(kMaxHired) + " workers, the rest dropped");
            break;
        } else {
            hired.push_back(type);
        }
    }
    data.HiredWorkers = std::move(hired);
    // A member of a local object is not moved implicitly on return, so without std::move the lines
    // would be copied.
    return std::move(r.lines);
}

}  // namespace Tessam
