#pragma once
// ResourceData: one kind of resource in the inventory.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/model/game_enums.h"

struct ResourceData {
    std::string Name;                         ///< display name of the kind
    std::shared_ptr<engine::Sprite> Icon;     ///< the bar's icon and the flying icons
    ResourceType Type = ResourceType::Stone;  ///< the kind
    std::int32_t SellPrice = 0;               ///< [coins] paid per unit at the market
    std::int32_t Count = 0;                   ///< units held
    engine::Ref<engine::Object> ModelPrefab;  ///< template of the market's coin effect model

    template <class B>
    static void Describe(B& type) {
        type.Field("Name", &ResourceData::Name);
        type.Field("Icon", &ResourceData::Icon);
        type.Field("Type", &ResourceData::Type);
        type.Field("SellPrice", &ResourceData::SellPrice);
        type.Field("Count", &ResourceData::Count);
        type.Field("ModelPrefab", &ResourceData::ModelPrefab);
    }
};
