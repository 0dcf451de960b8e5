#pragma once
// WorkerHouseUpgradeData: the upgrade level of one kind of building.

#include <cstdint>

#include "game/model/game_enums.h"

struct WorkerHouseUpgradeData {
    BuildingType Type = BuildingType::Market;
    std::int32_t UpgradeLevel = 0;  ///< >= 0; the number of workers of its kind that may be hired

    template <class B>
    static void Describe(B& type) {
        type.Field("Type", &WorkerHouseUpgradeData::Type);
        type.Field("UpgradeLevel", &WorkerHouseUpgradeData::UpgradeLevel);
    }
};
