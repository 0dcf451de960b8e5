#pragma once
// BuildingConfig: how one kind of house is upgraded, authored on the building-upgrade
// system. The defaults are what a new record holds before the authored values apply.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "game/model/game_enums.h"

struct BuildingConfig {
    std::string name;
    BuildingType buildingType = BuildingType::Market;
    CharacterType characterType = CharacterType::Player;  ///< the worker the house trains
    std::int32_t StartCount = 1;
    std::int32_t StartCost = 10;  ///< [coins] price of the first upgrade
    std::int32_t MaxLevel = 10;
    std::shared_ptr<engine::Sprite> CharacterPic;

    template <class B>
    static void Describe(B& type) {
        type.Field("name", &BuildingConfig::name);
        type.Field("buildingType", &BuildingConfig::buildingType);
        type.Field("characterType", &BuildingConfig::characterType);
        type.Field("StartCount", &BuildingConfig::StartCount);
        type.Field("StartCost", &BuildingConfig::StartCost);
        type.Field("MaxLevel", &BuildingConfig::MaxLevel);
        type.Field("CharacterPic", &BuildingConfig::CharacterPic);
    }
};
