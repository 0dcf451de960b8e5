#pragma once
// BuildingComponent: marks a building of a level template. The level loader registers it
// in GameData::Buildings by its type.

#include "engine/core/object.h"
#include "game/model/game_enums.h"

class BuildingComponent : public engine::Component {
public:
    BuildingType Type() const { return type; }
    // The worker kind this building provides.
    ::CharacterType CharacterType() const { return characterType; }
    // Where workers created at this building appear; null when the template has none.
    engine::Transform* SpawnPoint() const {
        return spawnPoint ? &spawnPoint->transform() : nullptr;
    }

    BuildingType type = BuildingType::Market;
    ::CharacterType characterType = ::CharacterType::Player;
    engine::Ref<engine::Object> spawnPoint;

    template <class B>
    static void Describe(B& t) {
        // Content names the building's kind "kind": "type" there names the component class.
        t.Field("kind", &BuildingComponent::type);
        t.Field("characterType", &BuildingComponent::characterType);
        t.Field("spawnPoint", &BuildingComponent::spawnPoint);
    }
};
