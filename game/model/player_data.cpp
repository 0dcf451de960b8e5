/*
 * Prices the next upgrade of a building from the squad size or from the house's level and start
 * cost, and pays coins out of the inventory, keeping the computed prices within the game's amount
 * limits.
 */
#include "game/model/player_data.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/enum_names.h"
#include "game/model/amount.h"

namespace Tessam {
namespace {

// Nearest integer, ties to the even one, kept within 0 ... kMaxAmount.
std::int32_t RoundToEven(float value) {
    if (!(value > 0.0f)) return 0;  // NaN too
    // The limit is tested before the cast, because converting a float outside the int32 range is
    // undefined.
    if (value >= static_cast<float>(kMaxAmount)) return kMaxAmount;
    return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace

std::int32_t PlayerData::UpgradeCost(BuildingType BType) const {
    if (BType == BuildingType::MainHouse) {
        return BoundedAmount(SquadCapacity, 15, -10);
    }
    auto config = Configs.find(BType);
    if (config == Configs.end())
        throw std::out_of_range("PlayerData::UpgradeCost: no building config for " +
                                engine::EnumName(BType));
    for (const WorkerHouseUpgradeData& entry : UpgradeData) {
        if (entry.Type != BType) continue;
        // Level 2 at start cost 10 gives 22.5, a tie, so 22; an infinite power with a positive
        // start cost ends at kMaxAmount.
        float factor = std::pow(1.5f, static_cast<float>(entry.UpgradeLevel));
        return RoundToEven(factor * static_cast<float>(config->second.StartCost));
    }
    throw std::out_of_range("PlayerData::UpgradeCost: no upgrade entry for " +
                            engine::EnumName(BType));
}

bool PlayerData::PayCoins(std::int32_t price) {
    for (ResourceData& r : ResourceInventory)
        if (r.Type == ResourceType::Coin) return Pay(r.Count, price);
    return false;
}

}  // namespace Tessam
