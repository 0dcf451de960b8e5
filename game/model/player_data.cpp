#include "game/model/player_data.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/enum_names.h"

namespace Tessam {
namespace {

// Nearest integer, ties to the even one; out-of-range prices stop at the int32 limits.
std::int32_t RoundToEven(float value) {
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    if (std::isnan(value)) return 0;
    if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
    if (value <= -kMax) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace

std::int32_t PlayerData::UpgradeCost(BuildingType BType) const {
    if (BType == BuildingType::MainHouse) {
        // In wrapping 32-bit arithmetic, whatever a save holds.
        auto capacity = static_cast<std::uint32_t>(SquadCapacity);
        return static_cast<std::int32_t>(capacity * 15u - 10u);
    }
    auto config = Configs.find(BType);
    if (config == Configs.end())
        throw std::out_of_range("PlayerData::UpgradeCost: no building config for " +
                                engine::EnumName(BType));
    for (const WorkerHouseUpgradeData& entry : UpgradeData) {
        if (entry.Type != BType) continue;
        float factor = std::pow(1.5f, static_cast<float>(entry.UpgradeLevel));
        return RoundToEven(factor * static_cast<float>(config->second.StartCost));
    }
    throw std::out_of_range("PlayerData::UpgradeCost: no upgrade entry for " +
                            engine::EnumName(BType));
}

}  // namespace Tessam
